#pragma once
// The object list of the views browser: the database's views.

#include "app/ObjectListView.h"

class CViewsListView : public CObjectListView
{
    Q_OBJECT
public:
    explicit CViewsListView(QWidget* parent = nullptr);
};
