/*
 * Lists the object names of a database in a one-column grid, in natural order and narrowed by a
 * filter. Fill stores the sorted names with case-folded copies, and ShowMatches makes rows of the
 * matching ones, noting in m_shown which name each row stands for. m_chosen indexes the full list,
 * not the rows, so a choice outlives a filter that hides it. While m_bRebuilding is set, selection
 * signals are ignored, so rebuilding the rows cannot overwrite that choice.
 */
#include "browsers/DBLeftView.h"

#include "browsers/NaturalOrder.h"
#include "ui/CommandEvent.h"
#include "ui/CommandIds.h"
#include "ui/CommandMenu.h"
#include "ui/CommandTable.h"
#include "ui/IFrame.h"
#include "ui/Icons.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QToolTip>
#include <algorithm>
#include <memory>
#include <string_view>

CDBLeftView::CDBLeftView(IFrame& frame, uint16_t iconId, const char* noun, QWidget* parent)
    : CReportGrid(parent), m_frame(frame), m_noun(noun)
{
    Model().SetIcon(LoadIcon(iconId));
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { OnSelectionChanged(); });
}

void CDBLeftView::Fill(const std::string& database, const std::vector<std::string>& names)
{
    if (HoldsNames(database, names)) {
        // The same names again: the rows stay; as after a rebuild, none is selected.
        m_chosen = -1;
        // Clearing the selection can signal a change, which would otherwise be announced as the
        // user's. Fill itself never emits SelectedNameChanged.
        m_bRebuilding = true;
        selectionModel()->clear();
        m_bRebuilding = false;
        FitColumns();
        return;
    }
    m_names.clear();
    m_names.reserve(names.size());
    for (const std::string& name : names)
        m_names.push_back({name, QString::fromStdString(name).toCaseFolded()});
    // Names equal but for case, such as Orders and orders, fall back to their exact text, so their
    // order is fixed.
    std::sort(m_names.begin(), m_names.end(), [](const CName& a, const CName& b) {
        const int order = NaturalCompare(a.folded, b.folded);
        return order != 0 ? order < 0 : a.name < b.name;
    });
    // The old index would point into the new list, so it must go before ShowMatches looks for it.
    m_chosen = -1;
    Model().SetHeaders({database + "::" + m_noun});
    m_bRebuilding = true;
    ShowMatches();
    m_bRebuilding = false;
    FitColumns();
}

// The header tells which database the held names belong to. Both lists are compared sorted, so the
// order of the given names does not matter, but a repeated name counts.
bool CDBLeftView::HoldsNames(const std::string& database, const std::vector<std::string>& names) const
{
    const std::vector<CResultColumn>& columns = Model().Columns();
    if (columns.size() != 1 || columns.front().name != database + "::" + m_noun || names.size() != m_names.size())
        return false;
    std::vector<std::string_view> held;
    held.reserve(m_names.size());
    for (const CName& name : m_names)
        held.push_back(name.name);
    std::vector<std::string_view> given(names.begin(), names.end());
    std::sort(held.begin(), held.end());
    std::sort(given.begin(), given.end());
    return held == given;
}

void CDBLeftView::SetFilter(const QString& text)
{
    if (text == m_filter)
        return;
    m_filter = text;
    std::string before;
    const bool selectedBefore = GetSelectedName(before);
    m_bRebuilding = true;
    ShowMatches();
    m_bRebuilding = false;
    std::string after;
    const bool selectedAfter = GetSelectedName(after);
    // With orders chosen, the filter "cust" hides it and the signal goes out; clearing the filter
    // selects it again and signals once more.
    if (selectedBefore != selectedAfter || before != after)
        emit SelectedNameChanged();
}

void CDBLeftView::ShowMatches()
{
    const QString needle = m_filter.toCaseFolded();
    m_shown.clear();
    std::vector<CResultRow> rows;
    int chosenRow = -1;
    for (size_t i = 0; i < m_names.size(); ++i) {
        if (!needle.isEmpty() && !m_names[i].folded.contains(needle))
            continue;
        // Taken before the push, the size is the row this name is about to get.
        if (static_cast<ptrdiff_t>(i) == m_chosen)
            chosenRow = static_cast<int>(rows.size());
        m_shown.push_back(i);
        rows.push_back({{m_names[i].name}});
    }
    Model().SetRows(std::move(rows));
    // Selecting has to wait for SetRows, since the row number counts in the new rows.
    if (chosenRow >= 0) {
        selectRow(chosenRow);
        scrollTo(Model().index(chosenRow, 0));
    }
}

void CDBLeftView::OnSelectionChanged()
{
    if (m_bRebuilding)
        return;
    const int row = SelectedRow();
    // If the filter left names 2 and 5, m_shown is {2, 5} and selecting row 1 stores 5.
    m_chosen = row < 0 ? -1 : static_cast<ptrdiff_t>(m_shown[static_cast<size_t>(row)]);
    emit SelectedNameChanged();
}

// Leaves name untouched when no row is selected.
bool CDBLeftView::GetSelectedName(std::string& name) const
{
    const int row = SelectedRow();
    if (row < 0)
        return false;
    name = Model().Cell(row, 0).bytes;
    return true;
}

void CDBLeftView::RunEdit()
{
    if (SelectedRow() >= 0)
        SendCommand(m_frame.GetFrameWindow(), ID_ELEMENT_EDIT);
}

void CDBLeftView::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter on the keypad carries KeypadModifier, so that one is masked out; with Ctrl, Shift or
    // Alt the key goes to the grid.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        RunEdit();
        event->accept();
        return;
    }
    CReportGrid::keyPressEvent(event);
}

void CDBLeftView::mouseDoubleClickEvent(QMouseEvent* event)
{
    CReportGrid::mouseDoubleClickEvent(event);
    // The index check keeps a double click on the empty area from editing the row still selected.
    if (event->button() == Qt::LeftButton && indexAt(event->position().toPoint()).isValid())
        RunEdit();
}

bool CDBLeftView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        if (index.isValid())
            QToolTip::showText(help->globalPos(), Model().CellText(index.row(), 0), viewport(),
                               visualRect(index));
        else
            QToolTip::hideText();
        // Reported as handled even without a tip, so the base class does not add its own.
        return true;
    }
    return CReportGrid::viewportEvent(event);
}

void CDBLeftView::contextMenuEvent(QContextMenuEvent* event)
{
    // exec returns once the menu has closed, and the unique_ptr then deletes it, so menus do not
    // pile up under this parent.
    std::unique_ptr<QMenu> menu(BuildCommandMenu(MenuDef(EMenu::Elements), this, m_frame.GetFrameWindow()));
    menu->exec(event->globalPos());
    event->accept();
}
