#pragma once
// The object list of the tables browser: the database's base tables.

#include "app/ObjectListView.h"

class CDBLeftView : public CObjectListView
{
    Q_OBJECT
public:
    explicit CDBLeftView(QWidget* parent = nullptr);
};
