#include "ui/ReportGrid.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Cells measured per column, the longest by byte count: 16, fewer where
// there are so many columns that more than 4,096 cells would be measured.
constexpr size_t kMeasuredCells = 16;
constexpr size_t kMeasuredInAll = 4096;

// Draws SQL NULL in italics (the model gives its grey). A text far longer
// than its cell is cut to what the cell could show before it is drawn: laying
// out the rest would only be thrown away.
class CReportDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.data(CReportModel::IsNullRole).toBool())
            option->font.setItalic(true);
        if (option->rect.width() <= 0)
            return;
        int narrowest = option->fontMetrics.horizontalAdvance(QLatin1Char(' '));
        for (const char c : {'.', 'i', 'l', '|', '\''})
            narrowest = std::min(narrowest, option->fontMetrics.horizontalAdvance(QLatin1Char(c)));
        qsizetype fits = option->rect.width() / std::max(1, narrowest) + 1;
        if (fits < option->text.size() && option->text.at(fits - 1).isHighSurrogate())
            --fits;
        // Still cut with its mark; the style cuts it further to the cell.
        if (option->text.size() > fits + 1)
            option->text = option->text.left(fits) + QChar(0x2026);
    }
};

} // namespace

CReportGrid::CReportGrid(QWidget* parent)
    : QTableView(parent), m_model(this)
{
    setModel(&m_model);
    setItemDelegate(new CReportDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    setWordWrap(false);
    setTabKeyNavigation(false);
    // Per item, a single column wider than the list could not be scrolled.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    setIconSize(QSize(16, 16));
}

void CReportGrid::keyPressEvent(QKeyEvent* event)
{
    // The menu key and Shift+F10 open the context menu at the current cell.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Menu && modifiers == Qt::NoModifier) ||
        (event->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier)) {
        event->accept();
        const QRect cell = visualRect(currentIndex());
        const QPoint at = cell.isValid() ? cell.center() : QPoint(0, 0);
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, viewport()->mapToGlobal(at));
        contextMenuEvent(&menu);
        return;
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && SelectedRow() >= 0) {
        event->accept();
        emit Chosen(SelectedRow());
        return;
    }
    QTableView::keyPressEvent(event);
}

void CReportGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableView::mouseDoubleClickEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index.isValid())
        emit Chosen(index.row());
}

void CReportGrid::FitColumns()
{
    const int columns = m_model.ColumnCount();
    QFont italic = font();
    italic.setItalic(true);
    CMeasure measure{QFontMetricsF(font()), QFontMetricsF(italic)};
    if (columns > 1) {
        measure.cap = std::max(viewport()->width() * 2 / 5, fontMetrics().averageCharWidth() * 20);
        measure.probe = measure.cap / std::max(1, fontMetrics().averageCharWidth()) + 1;
    }
    // The longest cells of every column, found in one pass along the rows
    // (each column's as a heap whose top is the shortest kept).
    using CLength = std::pair<size_t, int>;
    const auto longer = [](const CLength& a, const CLength& b) { return a.first > b.first; };
    const size_t measured = std::clamp<size_t>(kMeasuredInAll / std::max(columns, 1), 2, kMeasuredCells);
    std::vector<std::vector<CLength>> longest(static_cast<size_t>(columns));
    for (int row = 0; row < m_model.RowCount(); ++row) {
        for (int column = 0; column < columns; ++column) {
            std::vector<CLength>& kept = longest[static_cast<size_t>(column)];
            const size_t length = m_model.ShownLength(row, column);
            if (kept.size() < measured) {
                kept.emplace_back(length, row);
                std::push_heap(kept.begin(), kept.end(), longer);
            } else if (length > kept.front().first) {
                std::pop_heap(kept.begin(), kept.end(), longer);
                kept.back() = {length, row};
                std::push_heap(kept.begin(), kept.end(), longer);
            }
        }
    }
    for (int column = 0; column < columns; ++column) {
        std::vector<CLength>& kept = longest[static_cast<size_t>(column)];
        std::sort(kept.begin(), kept.end(), longer);
        setColumnWidth(column, FitWidth(column, kept, measure));
    }
}

int CReportGrid::FitWidth(int column, const std::vector<std::pair<size_t, int>>& longest, CMeasure& measure) const
{
    int width = horizontalHeader()->sectionSizeHint(column);

    // The delegate lays the text out on its own and rounds its width up: a
    // pixel either way for each, so two more keep the text from being cut.
    constexpr int slack = 2;
    const int grid = showGrid() ? 1 : 0;
    for (size_t i = 0; i < longest.size() && width < measure.cap; ++i) {
        const int row = longest[i].second;
        const QModelIndex index = m_model.index(row, column);
        const QString text = m_model.DisplayText(row, column);
        const QFontMetricsF& metrics = m_model.Cell(row, column).isNull ? measure.nullMetrics : measure.metrics;
        int& added = column == 0 && index.data(Qt::DecorationRole).isValid() ? measure.withIcon : measure.plain;
        const auto fit = [&](const QString& shown) {
            const int advance = static_cast<int>(std::ceil(metrics.horizontalAdvance(shown)));
            if (added < 0)
                added = sizeHintForIndex(index).width() - advance;
            return advance + added + slack + grid;
        };
        // A text whose start alone is wider than the cap is not measured further.
        if (text.size() > measure.probe && added >= 0 && fit(text.left(measure.probe)) >= measure.cap)
            return measure.cap;
        width = std::max(width, fit(text));
    }
    return std::min(width, measure.cap);
}

int CReportGrid::SelectedRow() const
{
    const QModelIndexList selected = selectionModel()->selectedRows(0);
    int first = -1;
    for (const QModelIndex& index : selected)
        if (first < 0 || index.row() < first)
            first = index.row();
    return first;
}
