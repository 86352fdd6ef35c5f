#pragma once
// The object list of the routines browser: the database's stored procedures and functions.

#include "app/ObjectListView.h"

class CProcsListView : public CObjectListView
{
    Q_OBJECT
public:
    explicit CProcsListView(QWidget* parent = nullptr);
};
