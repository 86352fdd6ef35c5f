/*
 * Shows two searchable lists, the statement history and the closed tabs, and keeps the text of the
 * row the user picks. Typing in the search box goes to the model, which answers later through
 * SearchShown, while the closed tabs are filtered on the spot from the vector the dialog owns.
 * Insert, Enter and a double-click all end in accept(), which takes the row from the page shown.
 * If the model is still searching, accept() notes the wish and the SearchShown handler calls it
 * again. The picked values have meaning only after the dialog was accepted.
 */
#include "journal/ui/HistoryDlg.h"

#include "journal/QueryHistory.h"
#include "journal/ui/HistoryModel.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <utility>

namespace {

QString FirstLine(const std::string& text)
{
    // The cut is at 300 bytes, before any decoding, so a very long text is not converted whole for
    // one cell. simplified() then turns line breaks and runs of spaces into single spaces: "SELECT
    // 1\n  FROM t" shows as "SELECT 1 FROM t".
    const std::string head = text.substr(0, 300);
    return QString::fromUtf8(head.data(), static_cast<qsizetype>(head.size())).simplified();
}

void Name(QWidget* widget, const QString& name)
{
    widget->setObjectName(name);
    widget->setAccessibleName(name);
}

} // namespace

CHistoryDlg::CHistoryDlg(QWidget* parent, const std::string& statePath, std::vector<CClosedTab> closedTabs)
    : QDialog(parent), m_closedTabs(std::move(closedTabs))
{
    setWindowTitle(QStringLiteral("History"));
    resize(900, 520);

    m_search = new QLineEdit(this);
    Name(m_search, QStringLiteral("Search"));
    m_search->setPlaceholderText(QStringLiteral("Search"));
    m_search->setClearButtonEnabled(true);

    m_pages = new QTabWidget(this);
    m_model = new CHistoryModel(statePath, this);
    m_statements = new QTableView;
    Name(m_statements, QStringLiteral("Statements"));
    m_statements->setModel(m_model);
    m_statements->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_statements->setSelectionMode(QAbstractItemView::SingleSelection);
    m_statements->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_statements->setWordWrap(false);
    m_statements->verticalHeader()->hide();
    // Fixed row heights and column widths: nothing measures every row.
    m_statements->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_statements->horizontalHeader()->setStretchLastSection(true);
    // Column 5, the statement, gets no width because the last section stretches over what is left.
    // The model must be set before this, as a header drops widths for columns it does not have
    // yet.
    for (const auto& [column, width] : {std::pair{0, 140}, {1, 120}, {2, 100}, {3, 70}, {4, 110}})
        m_statements->setColumnWidth(column, width);
    m_pages->addTab(m_statements, QStringLiteral("Statements"));

    m_closed = new QTableWidget(static_cast<int>(m_closedTabs.size()), 3);
    Name(m_closed, QStringLiteral("Closed tabs"));
    m_closed->setHorizontalHeaderLabels({QStringLiteral("Closed"), QStringLiteral("Tab"), QStringLiteral("Text")});
    m_closed->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_closed->setSelectionMode(QAbstractItemView::SingleSelection);
    m_closed->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_closed->verticalHeader()->hide();
    m_closed->horizontalHeader()->setStretchLastSection(true);
    m_closed->setColumnWidth(0, 140);
    m_closed->setColumnWidth(1, 160);
    // Row n of the table is element n of m_closedTabs. Search() and accept() index the vector by
    // row number, so the table must not be sorted or have rows removed on its own.
    for (int row = 0; row < m_closed->rowCount(); ++row) {
        const CClosedTab& tab = m_closedTabs[static_cast<size_t>(row)];
        m_closed->setItem(row, 0,
                          new QTableWidgetItem(QDateTime::fromSecsSinceEpoch(tab.closedAt).toString(
                              QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
        m_closed->setItem(row, 1, new QTableWidgetItem(QString::fromStdString(
                                      tab.file.empty() ? tab.caption : tab.caption + " (" + tab.file + ")")));
        m_closed->setItem(row, 2, new QTableWidgetItem(FirstLine(tab.text)));
    }
    m_pages->addTab(m_closed, QStringLiteral("Closed tabs"));

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* insert = buttons->addButton(QStringLiteral("Insert"), QDialogButtonBox::AcceptRole);
    Name(insert, QStringLiteral("Insert"));
    insert->setDefault(true);
    QPushButton* close = buttons->addButton(QStringLiteral("Close"), QDialogButtonBox::RejectRole);
    Name(close, QStringLiteral("Close"));
    // accept is virtual, so this connection and those below reach the override here, not the base
    // version.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_search);
    layout->addWidget(m_pages, 1);
    layout->addWidget(buttons);

    connect(m_search, &QLineEdit::textChanged, this, &CHistoryDlg::Search);
    connect(m_search, &QLineEdit::returnPressed, this, &QDialog::accept);
    connect(m_statements, &QAbstractItemView::doubleClicked, this, &QDialog::accept);
    connect(m_closed, &QAbstractItemView::doubleClicked, this, &QDialog::accept);
    // The first row is selected before a waiting Enter is carried out, so accept() finds a current
    // row from the new result. The flag is cleared as it is read, so one Enter accepts once.
    connect(m_model, &CHistoryModel::SearchShown, this, [this] {
        if (m_model->rowCount() > 0)
            m_statements->selectRow(0);
        if (std::exchange(m_acceptWhenShown, false))
            accept();
    });
    if (m_closed->rowCount() > 0)
        m_closed->selectRow(0);
    m_search->setFocus();
}

CHistoryDlg::~CHistoryDlg() = default;

bool CHistoryDlg::IsSearching() const { return m_model->IsSearching(); }

void CHistoryDlg::Search(const QString& text)
{
    m_model->Search(text);
    const std::string needle = text.toStdString();
    // Rows are hidden, not removed, which keeps row numbers and vector indexes equal. The match is
    // on the tab's text; its caption and file are not looked at.
    for (int row = 0; row < m_closed->rowCount(); ++row) {
        m_closed->setRowHidden(row, !HoldsNoCase(m_closedTabs[static_cast<size_t>(row)].text, needle));
    }
}

void CHistoryDlg::accept()
{
    if (m_pages->currentWidget() == m_closed) {
        const int row = m_closed->currentRow();
        // Hiding a row does not stop it being the current one, so a tab filtered out by the search
        // has to be refused here.
        if (row < 0 || m_closed->isRowHidden(row))
            return;
        m_pickedClosedTab = true;
        m_picked = m_closedTabs[static_cast<size_t>(row)].text;
        m_pickedFile = m_closedTabs[static_cast<size_t>(row)].file;
    } else {
        // Until the first page comes the model still holds the previous search's rows, and taking
        // one now would pick a statement that may not match the text typed.
        if (m_model->IsSearching()) {
            m_acceptWhenShown = true;
            return;
        }
        // Without a current row the first one, the newest match, is taken. An empty list leaves
        // the dialog open.
        QModelIndex current = m_statements->currentIndex();
        if (!current.isValid() && m_model->rowCount() > 0)
            current = m_model->index(0, 0);
        if (!current.isValid())
            return;
        m_pickedClosedTab = false;
        m_picked = m_model->EntryAt(current.row()).statement;
    }
    QDialog::accept();
}
