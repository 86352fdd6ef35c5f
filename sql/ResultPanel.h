#pragma once
// The query tab's result: a line saying how many rows the grid holds of how
// many and how long the statement took ("200 of 1,000,000 rows · 0.79 s"),
// whether they are sorted here, Fetch more and Fetch all while rows are left
// (for a statement that only reads: the tab runs it again), and the progress
// of an export or a fetch with its Cancel; the result grid below it.

#include "db/QueryResult.h"
#include "db/ResultExport.h"

#include <QWidget>

#include <string>

class CDBSession;
class CExportJob;
class CResultGrid;
class QLabel;
class QProgressBar;
class QPushButton;
struct SResultSettings;

class CResultPanel : public QWidget
{
    Q_OBJECT
public:
    CResultPanel(CDBSession& session, const SResultSettings& settings, QWidget* parent = nullptr);
    ~CResultPanel() override;

    // Rows Fetch more adds, and above how many Fetch all asks first.
    static constexpr uint32_t kFetchMoreRows = 1000;
    static constexpr uint64_t kFetchAllWarning = 100000;

    // Shows the result: its rows in the grid, its counts and time in the line.
    void ShowResult(CQueryResult result);
    CResultGrid* Grid() const { return m_grid; }
    // The statement of the result shown.
    const std::string& Statement() const { return m_statement; }

    // Asks for the next 1,000 rows; Fetch all for every row, asking first above 100,000.
    void OnFetchMore();
    void OnFetchAll();
    // A fetch runs: rows read so far; its end, with what stopped it (empty: it ended well).
    void ShowFetching(uint64_t rows);
    void EndFetch(const QString& stopped);

    // Asks where and how, then exports the whole result of the statement shown.
    void OnExport();
    // Imports a CSV file into the table the result's columns come from.
    void OnImport();
    // Exports to the request's file, over a connection like the session's to
    // the database the statement shown ran in; the statement is the one shown.
    void StartExport(CExportRequest request);
    void CancelExport();
    bool IsExporting() const;

    QLabel* CountLine() const { return m_countLine; }
    QPushButton* FetchMoreButton() const { return m_fetchMore; }
    QPushButton* FetchAllButton() const { return m_fetchAll; }
    // Below the count line while there is something to say: what the last
    // export or fetch did, or its progress.
    QWidget* TaskBar() const { return m_taskBar; }
    QLabel* TaskLine() const { return m_taskLine; }
    QProgressBar* Progress() const { return m_progress; }
    QPushButton* CancelButton() const { return m_cancel; }

signals:
    void ExportFinished(const CExportOutcome& outcome);
    // The statement shown is to run again keeping this many rows.
    void FetchRequested(uint32_t rowLimit);
    // The running fetch is to stop.
    void FetchCancelRequested();

private:
    void UpdateCountLine();
    // Fetch more and Fetch all are offered while rows are left of a statement that only reads.
    void UpdateFetch();
    void ShowProgress(uint64_t rows, const QString& doing);
    // The task line's text; running shows the progress bar and Cancel.
    void SetTask(const QString& text, bool running);
    void OnExportProgress(quint64 rows);
    void OnExportFinished(const CExportOutcome& outcome);

    CDBSession& m_session;
    QLabel* m_countLine = nullptr;
    QPushButton* m_fetchMore = nullptr;
    QPushButton* m_fetchAll = nullptr;
    QWidget* m_taskBar = nullptr;
    QLabel* m_taskLine = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_cancel = nullptr;
    CResultGrid* m_grid = nullptr;
    CExportJob* m_export = nullptr;
    std::string m_statement;
    std::string m_database;
    uint64_t m_totalRows = 0;
    double m_seconds = 0;
    std::string m_exportPath;
    bool m_repeatable = false;
    bool m_fetching = false;
};

// "200 of 1,000,000 rows · 0.79 s"; "1 row · 0.00 s" when all are held.
QString CountLineText(uint64_t held, uint64_t total, double seconds);
