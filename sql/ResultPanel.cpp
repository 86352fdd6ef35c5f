/*
 * Shows one query result with its row count and time, and steers fetching more of it, exporting it
 * and importing into its table. The panel reads no rows itself: a fetch goes out as
 * FetchRequested, and whoever runs it reports back through ShowFetching, EndFetch and ShowResult,
 * while an export is handed to CExportJob, whose signals return here. Both kinds of work share one
 * task line, progress bar and Cancel button, with m_fetching and IsExporting telling which is
 * running. UpdateFetch derives the fetch buttons and the grid's menu entries from that state, so
 * it is called after each change to it.
 */
#include "sql/ResultPanel.h"

#include "config/Settings.h"
#include "db/DBSession.h"
#include "db/SqlText.h"
#include "sql/ExportDlg.h"
#include "sql/ExportJob.h"
#include "sql/ImportDlg.h"
#include "sql/ResultGrid.h"
#include "ui/Prompter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <limits>

namespace {

// English grouping whatever the system's locale, so 1000000 reads 1,000,000 everywhere.
QString Grouped(uint64_t count) { return QLocale(QLocale::English).toString(qulonglong{count}); }

QString FromUtf8(const std::string& text)
{
    // The size is passed along, so a zero byte inside the text does not cut it short.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

QString CountLineText(uint64_t held, uint64_t total, double seconds)
{
    // The total picks the word, not the rows held: none held of one is "0 of 1 row".
    const QString rows = total == 1 ? QStringLiteral("row") : QStringLiteral("rows");
    const QString counted = held == total ? QStringLiteral("%1 %2").arg(Grouped(total), rows)
                                          : QStringLiteral("%1 of %2 %3").arg(Grouped(held), Grouped(total), rows);
    return counted + QStringLiteral(" \u00B7 %1 s").arg(seconds, 0, 'f', 2);
}

CResultPanel::CResultPanel(CDBSession& session, const SResultSettings& settings, QWidget* parent)
    : QWidget(parent), m_session(session)
{
    // The pane around it is green.
    setAutoFillBackground(true);
    m_countLine = new QLabel(this);
    m_countLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // It gives way to the buttons beside it rather than widen the tab.
    m_countLine->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_fetchMore = new QPushButton(QStringLiteral("Fetch more"), this);
    m_fetchAll = new QPushButton(QStringLiteral("Fetch all"), this);
    m_fetchMore->hide();
    m_fetchAll->hide();
    m_taskLine = new QLabel(this);
    m_progress = new QProgressBar(this);
    m_progress->setAccessibleName(QStringLiteral("Progress"));
    m_progress->setMaximumWidth(200);
    m_progress->hide();
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->hide();
    m_grid = new CResultGrid(session, this);
    // The settings are read only here; a later change to them does not reach this grid.
    m_grid->SetNullCopy(settings.nullCopy);
    m_export = new CExportJob(this);

    auto* line = new QHBoxLayout;
    line->setContentsMargins(4, 2, 4, 2);
    // With its width ignored by the size policy, the label gets its room from this stretch factor:
    // whatever the buttons leave.
    line->addWidget(m_countLine, 1);
    line->addWidget(m_fetchMore);
    line->addWidget(m_fetchAll);
    m_taskBar = new QWidget(this);
    m_taskBar->hide();
    // Widgets added to this layout become children of m_taskBar, so hiding the bar hides the text,
    // the progress and Cancel together.
    auto* task = new QHBoxLayout(m_taskBar);
    task->setContentsMargins(4, 0, 4, 2);
    task->addWidget(m_taskLine, 1);
    task->addWidget(m_progress);
    task->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(line);
    layout->addWidget(m_taskBar);
    layout->addWidget(m_grid, 1);

    connect(m_grid, &CResultGrid::SortChanged, this, &CResultPanel::UpdateCountLine);
    connect(m_grid, &CResultGrid::ExportRequested, this, &CResultPanel::OnExport);
    connect(m_grid, &CResultGrid::ImportRequested, this, &CResultPanel::OnImport);
    connect(m_grid, &CResultGrid::FetchMoreRequested, this, &CResultPanel::OnFetchMore);
    connect(m_grid, &CResultGrid::FetchAllRequested, this, &CResultPanel::OnFetchAll);
    connect(m_fetchMore, &QPushButton::clicked, this, &CResultPanel::OnFetchMore);
    connect(m_fetchAll, &QPushButton::clicked, this, &CResultPanel::OnFetchAll);
    // One button serves both tasks. A fetch is run elsewhere and can only be asked to stop; an
    // export is stopped here.
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (m_fetching)
            emit FetchCancelRequested();
        else
            CancelExport();
    });
    connect(m_export, &CExportJob::Progress, this, &CResultPanel::OnExportProgress);
    connect(m_export, &CExportJob::Finished, this, &CResultPanel::OnExportFinished);
}

CResultPanel::~CResultPanel() = default;

void CResultPanel::ShowResult(CQueryResult result)
{
    // These are copied out before the result is moved into the grid below, after which its fields
    // can no longer be relied on.
    m_statement = result.statement;
    m_database = result.database;
    m_totalRows = result.totalRows;
    m_seconds = result.seconds;
    m_repeatable = IsRepeatableSelect(m_statement);
    m_grid->ShowResult(std::move(result));
    // What was said of the result before goes with it.
    if (!IsExporting() && !m_fetching)
        SetTask({}, false);
    UpdateFetch();
}

void CResultPanel::SetTask(const QString& text, bool running)
{
    m_taskLine->setText(text);
    m_taskLine->setAccessibleName(text);
    // True only when a task starts, as later calls find the bar shown. isHidden tells whether the
    // bar itself was hidden, even while the panel is not on screen. Cancel is enabled again here
    // because CancelExport disables it.
    if (running && m_progress->isHidden()) {
        m_progress->setRange(0, 1000);
        m_progress->setValue(0);
        m_cancel->setEnabled(true);
    }
    m_progress->setVisible(running);
    m_cancel->setVisible(running);
    m_taskBar->setVisible(running || !text.isEmpty());
}

void CResultPanel::UpdateFetch()
{
    // With 200 rows held of 1,000 and nothing running, both buttons show; at 1,000 of 1,000 they
    // go.
    const bool fetchable = m_repeatable && static_cast<uint64_t>(m_grid->Model().RowCount()) < m_totalRows &&
                           !m_fetching && !IsExporting();
    m_fetchMore->setVisible(fetchable);
    m_fetchAll->setVisible(fetchable);
    m_grid->SetFetchable(fetchable);
}

void CResultPanel::OnFetchMore()
{
    // The request is for a new total, not an increment: with 200 rows held it asks for 1,200. The
    // sum is made in 64 bits and capped, so it cannot wrap round in the 32-bit limit.
    const uint64_t more = static_cast<uint64_t>(m_grid->Model().RowCount()) + kFetchMoreRows;
    emit FetchRequested(static_cast<uint32_t>(std::min<uint64_t>(more, std::numeric_limits<uint32_t>::max())));
}

void CResultPanel::OnFetchAll()
{
    // Exactly 100,000 rows are fetched without asking. Any answer but Yes leaves the result as it
    // is.
    if (m_totalRows > kFetchAllWarning &&
        Prompter().Message(this,
                           QStringLiteral("Fetch all %1 rows? Every one of them is then held in memory.")
                               .arg(Grouped(m_totalRows)),
                           QString(), EButtons::YesNo) != IDYES)
        return;
    // The largest limit stands for every row, so the request does not depend on the total counted
    // earlier.
    emit FetchRequested(std::numeric_limits<uint32_t>::max());
}

void CResultPanel::ShowProgress(uint64_t rows, const QString& doing)
{
    // The bar runs from 0 to 1000: 500,000 rows of 2,000,000 set it to 250. The cap holds it at
    // the end if more rows come than were counted, and a total of zero would divide by zero.
    if (m_totalRows > 0)
        m_progress->setValue(static_cast<int>(std::min<uint64_t>(1000, rows * 1000 / m_totalRows)));
    m_taskLine->setText(QStringLiteral("%1 %2 of %3 rows").arg(doing, Grouped(rows), Grouped(m_totalRows)));
}

void CResultPanel::ShowFetching(uint64_t rows)
{
    // Only the first report of a fetch sets up the task line and hides the fetch buttons; later
    // ones just move the progress.
    if (!m_fetching) {
        m_fetching = true;
        SetTask({}, true);
        UpdateFetch();
    }
    // The tab's connection is busy until the rows are read.
    ShowProgress(rows, QStringLiteral("Fetching"));
}

void CResultPanel::EndFetch(const QString& stopped)
{
    // Cleared before UpdateFetch, which would otherwise keep the fetch buttons hidden.
    m_fetching = false;
    SetTask(stopped, false);
    UpdateFetch();
}

void CResultPanel::UpdateCountLine()
{
    QString text = CountLineText(static_cast<uint64_t>(m_grid->Model().RowCount()), m_totalRows, m_seconds);
    // Column -1 means the server's order and must not be used as an index.
    if (const int column = m_grid->SortColumn(); column >= 0)
        text += QStringLiteral(" \u00B7 sorted here by %1, %2, the rows held only")
                    .arg(FromUtf8(m_grid->Model().Columns()[static_cast<size_t>(column)].name),
                         m_grid->SortOrder() == Qt::AscendingOrder ? QStringLiteral("ascending")
                                                                    : QStringLiteral("descending"));
    m_countLine->setText(text);
    m_countLine->setAccessibleName(text);
}

bool CResultPanel::IsExporting() const { return m_export->IsRunning(); }

void CResultPanel::OnExport()
{
    // Checked here as well as in the buttons, since the grid's menu can ask for an export while a
    // task runs.
    if (IsExporting() || m_fetching)
        return;
    CExportDlg dialog(this);
    if (Prompter().RunDialog(dialog) != QDialog::Accepted)
        return;
    CExportRequest request;
    dialog.FillRequest(request);
    StartExport(std::move(request));
}

void CResultPanel::OnImport()
{
    const std::vector<CResultColumn>& columns = m_grid->Model().Columns();
    // The first column may speak for the table and database of all of them only once this holds.
    if (!FromOneTable(columns))
        return;
    // A copy of the session's login, so choosing the table's database here does not change the
    // session's own.
    CConnectParams login = m_session.GetConnectParams();
    login.database = columns.front().database;
    CImportDlg dialog(login, columns.front().table, this);
    Prompter().RunDialog(dialog);
}

void CResultPanel::StartExport(CExportRequest request)
{
    request.login = m_session.GetConnectParams();
    request.login.database = m_database;
    request.statement = m_statement;
    // Kept for OnExportFinished, which names the file in its message.
    m_exportPath = request.path;
    SetTask(QStringLiteral("Exporting..."), true);
    m_export->Start(request);
    // Comes after Start because it asks IsExporting whether to hide the fetch buttons.
    UpdateFetch();
}

void CResultPanel::CancelExport()
{
    m_export->Cancel();
    // The task line stays up until the job reports its end; the disabled button shows that the
    // request was taken.
    m_cancel->setEnabled(false);
}

void CResultPanel::OnExportProgress(quint64 rows) { ShowProgress(rows, QStringLiteral("Exporting")); }

void CResultPanel::OnExportFinished(const CExportOutcome& outcome)
{
    const QString path = QString::fromStdString(m_exportPath);
    switch (outcome.end) {
    case CExportOutcome::EEnd::Done:
        // All three values go into one arg call, so a path that contains "%1" is not taken for a
        // placeholder.
        SetTask(QStringLiteral("Exported %1 %2 to %3")
                    .arg(Grouped(outcome.rows), outcome.rows == 1 ? QStringLiteral("row") : QStringLiteral("rows"), path),
                false);
        break;
    case CExportOutcome::EEnd::Cancelled:
        SetTask(QStringLiteral("Export to %1 cancelled").arg(path), false);
        break;
    case CExportOutcome::EEnd::Failed:
        // The task line is settled before the message box opens, so no progress bar stands behind
        // it.
        SetTask(QStringLiteral("Export failed"), false);
        Prompter().Message(this, FromUtf8(outcome.error), QString(), EButtons::Ok);
        break;
    }
    UpdateFetch();
    // Sent last, when the panel already shows the outcome.
    emit ExportFinished(outcome);
}
