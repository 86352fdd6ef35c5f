/*
 * Fixes the icon and header suffix for routines: database "shop" is headed "shop::routines".
 */
#include "app/ProcsListView.h"

#include "app/CommandIds.h"

CProcsListView::CProcsListView(QWidget* parent)
    : CObjectListView(IDI_ROW_ROUTINE, "::routines", parent)
{
}
