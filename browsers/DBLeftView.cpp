#include "browsers/DBLeftView.h"

#include "ui/CommandMenu.h"
#include "ui/CommandTable.h"
#include "ui/IFrame.h"
#include "ui/Icons.h"

#include <QContextMenuEvent>
#include <QItemSelectionModel>
#include <QMenu>
#include <memory>

CDBLeftView::CDBLeftView(IFrame& frame, uint16_t iconId, const char* noun, QWidget* parent)
    : CReportGrid(parent), m_frame(frame), m_noun(noun)
{
    Model().SetIcon(LoadIcon(iconId));
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { m_frame.RefreshDetails(); });
}

void CDBLeftView::Fill(const std::string& database, const std::vector<std::string>& names)
{
    std::vector<CResultRow> rows;
    rows.reserve(names.size());
    for (const std::string& name : names)
        rows.push_back({{name}});
    Model().SetHeaders({database + "::" + m_noun});
    Model().SetRows(std::move(rows));
    FitColumns();
}

bool CDBLeftView::GetSelectedName(std::string& name) const
{
    const int row = SelectedRow();
    if (row < 0)
        return false;
    name = Model().Cell(row, 0).bytes;
    return true;
}

void CDBLeftView::contextMenuEvent(QContextMenuEvent* event)
{
    std::unique_ptr<QMenu> menu(BuildCommandMenu(MenuDef(EMenu::Elements), this, m_frame.GetFrameWindow()));
    menu->exec(event->globalPos());
    event->accept();
}
