/*
 * Passes the row icon and "::views" to the shared object list.
 */
#include "app/ViewsListView.h"

#include "app/CommandIds.h"

CViewsListView::CViewsListView(QWidget* parent)
    : CObjectListView(IDI_ROW_VIEW, "::views", parent)
{
}
