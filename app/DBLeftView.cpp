/*
 * Gives the shared object list its table icon and "::tables" text.
 */
#include "app/DBLeftView.h"

#include "app/CommandIds.h"

CDBLeftView::CDBLeftView(QWidget* parent)
    : CObjectListView(IDI_ROW_TABLE, "::tables", parent)
{
}
