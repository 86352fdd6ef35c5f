/*
 * Shows object names in one column and tells the frame when the selection moves, so that it can
 * refresh the details. Fill replaces header and rows, and GetSelectedName reads a name back from
 * the model.
 */
#include "app/ObjectListView.h"

#include "app/IFrame.h"
#include "ui/CommandMenu.h"
#include "ui/Icons.h"

#include <QContextMenuEvent>
#include <QItemSelectionModel>
#include <QMenu>
#include <algorithm>
#include <memory>

// Only the suffix's pointer is kept, so its text must outlive the list, as a string literal does.
CObjectListView::CObjectListView(uint16_t iconId, const char* headerSuffix, QWidget* parent)
    : CReportListView(parent), m_headerSuffix(headerSuffix)
{
    Model().SetIcon(LoadIcon(iconId));
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [] {
        if (IFrame* frame = GetFrame())
            frame->RefreshDetails();
    });
}

void CObjectListView::Fill(const std::string& database, const std::vector<std::string>& names)
{
    std::vector<QStringList> rows;
    rows.reserve(names.size());
    for (const std::string& name : names)
        rows.push_back(QStringList{QString::fromStdString(name)});
    Model().SetHeaders({QString::fromStdString(database) + QLatin1String(m_headerSuffix)});
    Model().SetRows(std::move(rows));
    // Widths depend on header and cells, so this comes after both are set.
    FitColumns();
}

bool CObjectListView::GetSelectedName(std::string& name) const
{
    const QModelIndexList selected = selectionModel()->selectedRows(0);
    if (selected.isEmpty())
        return false;
    // Takes the topmost row whatever order the selection reports: rows 5 and 2 give 2.
    int first = selected.front().row();
    for (const QModelIndex& index : selected)
        first = std::min(first, index.row());
    name = Model().Cell(first, 0).toStdString();
    return true;
}

void CObjectListView::contextMenuEvent(QContextMenuEvent* event)
{
    IFrame* frame = GetFrame();
    if (!frame)
        return;
    // exec blocks until the menu closes, so the menu can be freed on return.
    std::unique_ptr<QMenu> menu(
        BuildCommandMenu(MenuDef(EMenu::Elements), this, frame->GetFrameWindow()));
    menu->exec(event->globalPos());
    event->accept();
}
