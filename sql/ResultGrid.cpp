/*
 * Shows a query result in a grid, sorts its rows in memory and copies selected cells as
 * tab-separated text or INSERT statements. ShowResult fills the model and numbers the rows in the
 * order they came; SortBy reorders m_serverPosition together with the model's rows, so clearing
 * the sort can bring that order back. A header click reaches SortBy through the sort indicator's
 * signal, which is blocked while ShowResult or SortBy moves the indicator itself. Copying starts
 * from SelectedLines, which turns the selection, or the current cell when there is none, into rows
 * and columns.
 */
#include "sql/ResultGrid.h"

#include "db/ResultText.h"
#include "sql/CellViewer.h"

#include <QApplication>
#include <QClipboard>
#include <QCollator>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QSignalBlocker>

#include <algorithm>
#include <charconv>
#include <numeric>
#include <string_view>

namespace {

// A number written as [-+]digits[.digits].
struct CDecimal
{
    bool negative = false;
    // Both parts are views into the parsed text, which must outlive them.
    std::string_view integer;
    std::string_view fraction;
};

// Splits the text at the point and trims zeros that carry no value: "-007.50" gives negative, "7"
// and "5". "5." and ".5" are accepted; an empty text, a lone sign or point and "1e5" are refused,
// and number may then be partly filled.
bool ParseDecimal(std::string_view text, CDecimal& number)
{
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        number.negative = text[0] == '-';
        text.remove_prefix(1);
    }
    const size_t point = text.find('.');
    number.integer = text.substr(0, point);
    number.fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    const auto digits = [](std::string_view part) {
        return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // Must come before the trimming: "0" also ends with both parts empty, yet is a number.
    if (number.integer.empty() && number.fraction.empty())
        return false;
    if (!digits(number.integer) || !digits(number.fraction))
        return false;
    while (!number.integer.empty() && number.integer.front() == '0')
        number.integer.remove_prefix(1);
    while (!number.fraction.empty() && number.fraction.back() == '0')
        number.fraction.remove_suffix(1);
    // Zero has no sign.
    if (number.integer.empty() && number.fraction.empty())
        number.negative = false;
    return true;
}

int Sign(int value) { return (value > 0) - (value < 0); }

// Two numbers by value: decimals exactly, whatever their length; others
// (with an exponent) as doubles.
int CompareNumbers(std::string_view a, std::string_view b)
{
    CDecimal x, y;
    if (ParseDecimal(a, x) && ParseDecimal(b, y)) {
        if (x.negative != y.negative)
            return x.negative ? -1 : 1;
        // Without leading zeros the longer integer part is the larger: "10" beats "9", which a
        // plain text comparison would get wrong. At equal length, text order is number order.
        int magnitude = Sign(static_cast<int>(x.integer.size()) - static_cast<int>(y.integer.size()));
        if (magnitude == 0)
            magnitude = Sign(x.integer.compare(y.integer));
        // Fractions compare from the left, whatever their length: "5" is above "45", as .5 is
        // above .45.
        if (magnitude == 0)
            magnitude = Sign(x.fraction.compare(y.fraction));
        // Below zero the larger magnitude is the smaller number: -10 comes before -9.
        return x.negative ? -magnitude : magnitude;
    }
    // A text that from_chars cannot read leaves its 0 in place and so sorts as zero.
    double u = 0, v = 0;
    std::from_chars(a.data(), a.data() + a.size(), u);
    std::from_chars(b.data(), b.data() + b.size(), v);
    return (u > v) - (u < v);
}

} // namespace

CResultGrid::CResultGrid(CDBSession& session, QWidget* parent)
    : CReportGrid(parent), m_session(session)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    verticalHeader()->show();
    verticalHeader()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QHeaderView* header = horizontalHeader();
    // A further click can then clear the sort; it arrives as column -1, which SortBy takes as the
    // server's order.
    header->setSortIndicatorClearable(true);
    header->setSortIndicatorShown(true);
    // Done before the connect below, so setting up the header does not call SortBy.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    // Header clicks flip the indicator and no longer select the column; the
    // model's own sort does nothing, the rows are sorted here.
    setSortingEnabled(true);
    connect(header, &QHeaderView::sortIndicatorChanged, this,
            [this](int column, Qt::SortOrder order) { SortBy(column, order); });
    connect(this, &QAbstractItemView::doubleClicked, this, &CResultGrid::ViewCell);
}

void CResultGrid::ShowResult(CQueryResult result)
{
    Model().SetResult(std::move(result));
    // For each row shown, its place in the result as it arrived; without a sort that is the row
    // number itself.
    m_serverPosition.resize(static_cast<size_t>(Model().RowCount()));
    std::iota(m_serverPosition.begin(), m_serverPosition.end(), 0);
    m_sortColumn = -1;
    {
        // Unblocked, the reset would call SortBy on the new rows; the state is already right, and
        // SortChanged is emitted below.
        const QSignalBlocker quiet(horizontalHeader());
        horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    }
    FitColumns();
    emit SortChanged();
}

// Works out the new order as a list of present row numbers, then applies it to m_serverPosition
// and the model alike. A negative column means no sort; one past the last is ignored.
void CResultGrid::SortBy(int column, Qt::SortOrder order)
{
    const CReportModel& model = Model();
    if (column >= model.ColumnCount())
        return;
    const int rows = model.RowCount();
    std::vector<int> sequence(static_cast<size_t>(rows));
    std::iota(sequence.begin(), sequence.end(), 0);
    const auto byServer = [this](int a, int b) {
        return m_serverPosition[static_cast<size_t>(a)] < m_serverPosition[static_cast<size_t>(b)];
    };
    // With server rows A, B, C shown as C, A, B, m_serverPosition is 2, 0, 1 and the sequence
    // becomes 1, 2, 0, which shows A, B, C again.
    if (column < 0) {
        std::sort(sequence.begin(), sequence.end(), byServer);
    } else {
        const CResultColumn& kind = model.Columns()[static_cast<size_t>(column)];
        const bool isText = !kind.isNumeric && !kind.isBinary;
        // One collation key per row, made up front, so the many comparisons of the sort need not
        // collate the texts each time. The keys are indexed by present row.
        std::vector<QCollatorSortKey> keys;
        if (isText) {
            const QCollator collator;
            keys.reserve(sequence.size());
            for (int row = 0; row < rows; ++row)
                keys.push_back(collator.sortKey(model.CellText(row, column)));
        }
        const auto compare = [&](int a, int b) {
            const CCell& x = model.Cell(a, column);
            const CCell& y = model.Cell(b, column);
            // NULL counts as smaller than a value, so it comes first ascending and last
            // descending; two NULLs are equal.
            if (x.isNull || y.isNull)
                return static_cast<int>(y.isNull) - static_cast<int>(x.isNull);
            if (kind.isNumeric)
                return CompareNumbers(x.bytes, y.bytes);
            if (isText)
                return Sign(keys[static_cast<size_t>(a)].compare(keys[static_cast<size_t>(b)]));
            return Sign(x.bytes.compare(y.bytes));
        };
        // Equal values keep the server's order.
        std::sort(sequence.begin(), sequence.end(), [&](int a, int b) {
            const int result = compare(a, b);
            if (result != 0)
                return order == Qt::AscendingOrder ? result < 0 : result > 0;
            // Server positions are distinct, so the result is fixed although std::sort is not
            // stable. The direction is not applied here: ties run the same way ascending and
            // descending.
            return byServer(a, b);
        });
    }
    // Built in a second vector, as the old positions are still read while the new ones are
    // written. It must follow the same sequence as ReorderRows, or the server's order is lost.
    std::vector<int> positions(sequence.size());
    for (size_t at = 0; at < sequence.size(); ++at)
        positions[at] = m_serverPosition[static_cast<size_t>(sequence[at])];
    m_serverPosition = std::move(positions);
    Model().ReorderRows(sequence);
    m_sortColumn = column;
    m_sortOrder = order;
    // A sort asked for by code, not by a click, finds the indicator elsewhere. It is moved with
    // signals blocked, so SortBy is not entered again.
    if (horizontalHeader()->sortIndicatorSection() != column || horizontalHeader()->sortIndicatorOrder() != order) {
        const QSignalBlocker quiet(horizontalHeader());
        horizontalHeader()->setSortIndicator(column, order);
    }
    emit SortChanged();
}

// Appends the rows and columns the selection touches, ascending and without duplicates, so callers
// pass empty vectors. Together they span a grid that can hold unselected cells: selecting (0,0)
// and (1,2) gives rows 0, 1 and columns 0, 2.
void CResultGrid::SelectedLines(std::vector<int>& rows, std::vector<int>& columns) const
{
    const CReportModel& model = Model();
    std::vector<bool> rowSelected(static_cast<size_t>(model.RowCount()));
    std::vector<bool> columnSelected(static_cast<size_t>(model.ColumnCount()));
    const QItemSelection selection = selectionModel()->selection();
    for (const QItemSelectionRange& range : selection) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            rowSelected[static_cast<size_t>(row)] = true;
        for (int column = range.left(); column <= range.right(); ++column)
            columnSelected[static_cast<size_t>(column)] = true;
    }
    if (selection.isEmpty() && currentIndex().isValid()) {
        rowSelected[static_cast<size_t>(currentIndex().row())] = true;
        columnSelected[static_cast<size_t>(currentIndex().column())] = true;
    }
    for (size_t row = 0; row < rowSelected.size(); ++row)
        if (rowSelected[row])
            rows.push_back(static_cast<int>(row));
    for (size_t column = 0; column < columnSelected.size(); ++column)
        if (columnSelected[column])
            columns.push_back(static_cast<int>(column));
}

// Unselected cells inside the spanned rows and columns leave an empty field, so the columns stay
// aligned when pasted. With a at (0,0) and b at (1,2) selected, the text is a, tab, newline, tab,
// b. No newline follows the last row.
std::string CResultGrid::SelectedText(bool withHeaders) const
{
    std::vector<int> rows, columns;
    SelectedLines(rows, columns);
    const CReportModel& model = Model();
    const QItemSelectionModel& selection = *selectionModel();
    // With no selection SelectedLines gives the current cell, which isSelected would turn down.
    const bool whole = !selection.hasSelection();
    std::string text;
    if (withHeaders && !columns.empty()) {
        for (size_t i = 0; i < columns.size(); ++i) {
            if (i)
                text += '\t';
            AppendClipboardText(text, model.Columns()[static_cast<size_t>(columns[i])].name);
        }
        if (!rows.empty())
            text += '\n';
    }
    for (size_t line = 0; line < rows.size(); ++line) {
        if (line)
            text += '\n';
        const int row = rows[line];
        for (size_t i = 0; i < columns.size(); ++i) {
            if (i)
                text += '\t';
            const int column = columns[i];
            if (whole || selection.isSelected(model.index(row, column)))
                AppendClipboardCell(text, model.Columns()[static_cast<size_t>(column)], model.Cell(row, column),
                                    m_nullCopy);
        }
    }
    return text;
}

// Unlike SelectedText, this takes the value of every spanned cell, selected or not, so that each
// statement has a value for each of its columns.
std::string CResultGrid::SelectedInserts() const
{
    std::vector<int> rows, columns;
    SelectedLines(rows, columns);
    const CReportModel& model = Model();
    std::vector<CResultColumn> kinds;
    for (const int column : columns)
        kinds.push_back(model.Columns()[static_cast<size_t>(column)]);
    std::string text;
    // One buffer serves all rows; each pass overwrites every entry.
    CResultRow cells(columns.size());
    for (size_t line = 0; line < rows.size(); ++line) {
        for (size_t i = 0; i < columns.size(); ++i)
            cells[i] = model.Cell(rows[line], columns[i]);
        if (line)
            text += '\n';
        text += InsertStatement(kinds, cells, m_session);
    }
    return text;
}

namespace {

void ToClipboard(const std::string& text)
{
    // The length is passed so that a zero byte within the text does not end it.
    QApplication::clipboard()->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

} // namespace

void CResultGrid::copy() { ToClipboard(SelectedText(false)); }

void CResultGrid::CopyWithHeaders() { ToClipboard(SelectedText(true)); }

void CResultGrid::CopyAsInserts() { ToClipboard(SelectedInserts()); }

// Opens a viewer on the cell and returns without waiting for it to close; null when the index is
// invalid.
CCellViewer* CResultGrid::ViewCell(const QModelIndex& index)
{
    if (!index.isValid())
        return nullptr;
    const CReportModel& model = Model();
    const CCell& cell = model.Cell(index.row(), index.column());
    const CResultColumn& column = model.Columns()[static_cast<size_t>(index.column())];
    // The row is its place in the present sort order, counted from 1.
    const QString title = QStringLiteral("%1, row %2").arg(QString::fromUtf8(column.name)).arg(index.row() + 1);
    auto* viewer = new CCellViewer(title, cell.bytes, cell.isNull, column.isBinary, model, this);
    viewer->show();
    return viewer;
}

QMenu* CResultGrid::CreateContextMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    // A current cell is enough for copying, as SelectedLines falls back to it.
    const bool any = Model().RowCount() > 0 && currentIndex().isValid();
    QAction* copyAction = menu->addAction(QStringLiteral("Copy"), this, &CResultGrid::copy);
    copyAction->setShortcut(QKeySequence::Copy);
    menu->addAction(QStringLiteral("Copy with headers"), this, &CResultGrid::CopyWithHeaders);
    menu->addAction(QStringLiteral("Copy as INSERT statements"), this, &CResultGrid::CopyAsInserts);
    // Reaches only the three copy actions, as the others are not in the menu yet; an action added
    // above this loop comes under the same condition.
    for (QAction* action : menu->actions())
        action->setEnabled(any);
    menu->addAction(QStringLiteral("Select all"), this, &QAbstractItemView::selectAll)
        ->setEnabled(Model().RowCount() > 0);
    menu->addSeparator();
    menu->addAction(QStringLiteral("View cell..."), this, [this] { ViewCell(currentIndex()); })->setEnabled(any);
    // Needs columns but no rows, so an empty result can be exported too.
    menu->addAction(QStringLiteral("Export..."), this, &CResultGrid::ExportRequested)
        ->setEnabled(Model().ColumnCount() > 0);
    // Into the table the columns come from.
    menu->addAction(QStringLiteral("Import..."), this, &CResultGrid::ImportRequested)
        ->setEnabled(FromOneTable(Model().Columns()));
    menu->addSeparator();
    menu->addAction(QStringLiteral("Fetch more"), this, &CResultGrid::FetchMoreRequested)->setEnabled(m_fetchable);
    menu->addAction(QStringLiteral("Fetch all"), this, &CResultGrid::FetchAllRequested)->setEnabled(m_fetchable);
    return menu;
}

void CResultGrid::keyPressEvent(QKeyEvent* event)
{
    // Caught before the base class, since Qt's own item view would copy just the current cell.
    if (event->matches(QKeySequence::Copy)) {
        copy();
        event->accept();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier &&
        currentIndex().isValid()) {
        ViewCell(currentIndex());
        event->accept();
        return;
    }
    CReportGrid::keyPressEvent(event);
}

void CResultGrid::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = CreateContextMenu(this);
    // popup returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}
