/*
 * Provides a small table editor for lists of parts, such as the columns of an index or a foreign
 * key. Each cell holds a widget, a combo box or a plain line, and the helpers above the class read
 * and write either kind as text. The widgets are the only store of the values: SetRows fills them,
 * the buttons add, remove and move rows, and Rows collects the result. m_columns describes how
 * AddRow makes the cells of each new row.
 */
#include "editors/ui/PartList.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Null when the cell holds a plain line or no widget at all; qobject_cast accepts a null pointer.
QComboBox* Box(QTableWidget& table, int row, int column)
{
    return qobject_cast<QComboBox*>(table.cellWidget(row, column));
}

// A cell's text: its box's or its line's.
QString CellText(QTableWidget& table, int row, int column)
{
    if (QComboBox* box = Box(table, row, column))
        return box->currentText();
    auto* line = qobject_cast<QLineEdit*>(table.cellWidget(row, column));
    return line ? line->text() : QString();
}

// An editable box takes any text, but a fixed one changes just when the text is among its choices;
// otherwise it keeps its current entry.
void SetCellText(QTableWidget& table, int row, int column, const QString& text)
{
    if (QComboBox* box = Box(table, row, column))
        box->setCurrentText(text);
    else if (auto* line = qobject_cast<QLineEdit*>(table.cellWidget(row, column)))
        line->setText(text);
}

} // namespace

CPartList::CPartList(std::vector<CColumn> columns, QWidget* parent)
    : QWidget(parent), m_columns(std::move(columns)), m_table(new QTableWidget(this))
{
    m_table->setObjectName(QStringLiteral("parts"));
    m_table->setAccessibleName(QStringLiteral("Columns"));
    m_table->setColumnCount(static_cast<int>(m_columns.size()));
    QStringList headers;
    for (const CColumn& column : m_columns)
        headers << column.header;
    m_table->setHorizontalHeaderLabels(headers);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->verticalHeader()->hide();
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);

    auto* buttons = new QHBoxLayout;
    const struct
    {
        const char* text;
        const char* objectName;
        int step; // 0: add, 2: remove
    } kButtons[] = {{"Add column", "addPart", 0}, {"Remove column", "removePart", 2}, {"Up", "partUp", -1},
                    {"Down", "partDown", 1}};
    for (const auto& def : kButtons) {
        auto* button = new QPushButton(QString::fromUtf8(def.text), this);
        button->setObjectName(QString::fromUtf8(def.objectName));
        // In a dialog Qt makes push buttons auto-default, so without this Enter in a field could
        // press one of them.
        button->setAutoDefault(false);
        // Copied and captured by value, because the table of buttons is local to the constructor
        // and gone when a click arrives.
        const int step = def.step;
        connect(button, &QPushButton::clicked, this, [this, step] {
            if (step == 0)
                AddRow();
            else if (step == 2 && m_table->currentRow() >= 0)
                m_table->removeRow(m_table->currentRow());
            else if (step == -1 || step == 1)
                Move(step);
        });
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_table, 1);
    layout->addLayout(buttons);
}

// Appends one row and gives every column its widget by the rules in m_columns. SetRows depends on
// the new row being the last one.
void CPartList::AddRow()
{
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    for (size_t i = 0; i < m_columns.size(); ++i) {
        // Free text without a list: a plain line.
        if (m_columns[i].editable && m_columns[i].choices.isEmpty() && !m_columns[i].listed) {
            auto* line = new QLineEdit(m_table);
            line->setAccessibleName(m_columns[i].header);
            m_table->setCellWidget(row, static_cast<int>(i), line);
            continue;
        }
        auto* box = new QComboBox(m_table);
        box->setEditable(m_columns[i].editable);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->addItems(m_columns[i].choices);
        // An editable box starts blank, a fixed one on its first choice. A blank first cell also
        // makes Rows skip a row the user added but did not fill in.
        box->setCurrentIndex(m_columns[i].editable ? -1 : 0);
        box->setAccessibleName(m_columns[i].header);
        m_table->setCellWidget(row, static_cast<int>(i), box);
    }
    // Makes the new row the current one, which the remove and move buttons act on.
    m_table->setCurrentCell(row, 0);
}

void CPartList::Move(int step)
{
    const int row = m_table->currentRow();
    const int target = row + step;
    // The test of row itself is needed: with no current row it is -1, and a step of 1 gives target
    // 0, which would pass the other two.
    if (row < 0 || target < 0 || target >= m_table->rowCount())
        return;
    // The widgets stay where they are and just their texts change places. With rows a, b, c and
    // the last one current, Up gives a, c, b and makes the middle row current.
    for (int column = 0; column < m_table->columnCount(); ++column) {
        const QString text = CellText(*m_table, row, column);
        SetCellText(*m_table, row, column, CellText(*m_table, target, column));
        SetCellText(*m_table, target, column, text);
    }
    m_table->setCurrentCell(target, 0);
}

std::vector<std::vector<std::string>> CPartList::Rows() const
{
    std::vector<std::vector<std::string>> rows;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        std::vector<std::string> cells;
        for (int column = 0; column < m_table->columnCount(); ++column)
            cells.push_back(CellText(*m_table, row, column).trimmed().toStdString());
        // The first column decides whether a row counts: if it is blank after trimming, the row is
        // left out, even when other cells are filled. The result can therefore be shorter than the
        // table.
        if (!cells.empty() && !cells[0].empty())
            rows.push_back(std::move(cells));
    }
    return rows;
}

void CPartList::SetRows(const std::vector<std::vector<std::string>>& rows)
{
    // Removes the old rows with their widgets, so the call replaces the content instead of adding
    // to it.
    m_table->setRowCount(0);
    for (const auto& cells : rows) {
        AddRow();
        const int row = m_table->rowCount() - 1;
        // Cells beyond the known columns are ignored, and columns without a cell keep the state
        // AddRow gave them.
        for (size_t i = 0; i < cells.size() && i < m_columns.size(); ++i)
            SetCellText(*m_table, row, static_cast<int>(i), QString::fromStdString(cells[i]));
    }
}

void CPartList::SetChoices(int column, const QStringList& choices)
{
    // Stored first so that rows added later offer the new choices too. The column must exist: at()
    // throws for an index out of range.
    m_columns.at(static_cast<size_t>(column)).choices = choices;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        QComboBox* box = Box(*m_table, row, column);
        if (!box)
            continue;
        // Clearing the box loses its text, so it is saved and put back. An editable box gets it
        // back even if it is not among the new choices; a fixed box then stays on the first of
        // them.
        const QString text = box->currentText();
        box->clear();
        box->addItems(choices);
        box->setCurrentText(text);
    }
}
