// Query tab costs: the colouring work per keystroke in a small and a large
// script (same window in view), and filling the result grid against the time
// ExecuteScript takes to fetch the same rows from the private server.

#include "db/DBSession.h"
#include "db/ScriptRunner.h"
#include "sql/SQLQueryView.h"
#include "ui/ReportGrid.h"

#include <QApplication>
#include <QTextBlock>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

namespace {

std::string Script(size_t bytes)
{
    const std::string lines =
        "SELECT name, COUNT(*) AS n FROM orders WHERE state = 'open' AND total > 100\r\n"
        "  -- totals per customer, not null ones\r\n"
        "INSERT INTO audit (id, note) VALUES (1, 'checked'); /* done */\r\n";
    std::string text;
    while (text.size() < bytes)
        text += lines;
    return text;
}

// An editor showing the middle of a script of the given size, coloured once.
struct CEditorInView
{
    explicit CEditorInView(size_t bytes)
    {
        editor.resize(800, 600);
        editor.show();
        editor.SetText(Script(bytes));
        // The end of a comment line, not the widest line of the script.
        QTextCursor cursor(editor.document()->findBlockByNumber(editor.document()->blockCount() / 2));
        while (!cursor.block().text().startsWith(QStringLiteral("  --")))
            cursor.movePosition(QTextCursor::NextBlock);
        cursor.movePosition(QTextCursor::EndOfBlock);
        editor.setTextCursor(cursor);
        editor.centerCursor();
        editor.PaintSyntax();
    }
    CSQLQueryView editor;
};

// A character typed and taken back, each followed by the colouring pass.
void Keystroke(benchmark::State& state, size_t bytes)
{
    CEditorInView view(bytes);
    for (auto _ : state) {
        QTextCursor typing = view.editor.textCursor();
        typing.insertText(QStringLiteral("x"));
        view.editor.PaintSyntax();
        typing.deletePreviousChar();
        view.editor.PaintSyntax();
    }
}

// The colouring pass alone, after each keystroke.
void ColouringPass(benchmark::State& state, size_t bytes)
{
    CEditorInView view(bytes);
    bool typed = false;
    for (auto _ : state) {
        state.PauseTiming();
        QTextCursor typing = view.editor.textCursor();
        if (typed)
            typing.deletePreviousChar();
        else
            typing.insertText(QStringLiteral("x"));
        typed = !typed;
        state.ResumeTiming();
        view.editor.PaintSyntax();
    }
}

CDBSession* Session()
{
    static std::unique_ptr<CDBSession> session = [] {
        auto opened = std::make_unique<CDBSession>();
        const char* user = std::getenv("TABULANT_TEST_ADMIN_USER");
        const char* password = std::getenv("TABULANT_TEST_ADMIN_PASSWORD");
        const char* port = std::getenv("TABULANT_TEST_PORT");
        if (!user || !password || !port ||
            !opened->Connect(user, password, "", "127.0.0.1", static_cast<uint16_t>(std::atoi(port))))
            return std::unique_ptr<CDBSession>();
        std::string status;
        CQueryResult result;
        CScriptRunner(*opened).ExecuteScript("CREATE DATABASE IF NOT EXISTS bench_sql; USE bench_sql;", status,
                                             result);
        return opened;
    }();
    return session.get();
}

std::string WideSelect()
{
    std::string select = "SELECT ";
    for (int c = 0; c < 50; ++c)
        select += (c ? ", " : "") + std::string("CONCAT('value ', seq, '/', ") + std::to_string(c) +
                  ") AS column_" + std::to_string(c);
    return select + " FROM seq_1_to_200";
}

void Fetch(benchmark::State& state)
{
    CDBSession* session = Session();
    if (!session) {
        state.SkipWithError("no server (run through scripts/bench)");
        return;
    }
    const std::string select = WideSelect();
    for (auto _ : state) {
        std::string status;
        CQueryResult result;
        if (!CScriptRunner(*session).ExecuteScript(select, status, result) || result.rows.size() != 200) {
            state.SkipWithError(status.c_str());
            return;
        }
        benchmark::DoNotOptimize(result.rows.data());
    }
}
void Fill(benchmark::State& state, bool paint)
{
    CDBSession* session = Session();
    std::string status;
    CQueryResult result;
    if (!session || !CScriptRunner(*session).ExecuteScript(WideSelect(), status, result)) {
        state.SkipWithError("no server (run through scripts/bench)");
        return;
    }
    CReportGrid grid;
    grid.resize(800, 400);
    grid.show();
    for (auto _ : state) {
        // The query tab hands the grid a result of its own each time.
        grid.Model().SetResult(result);
        grid.FitColumns();
        if (paint)
            grid.viewport()->repaint();
    }
}

// Prints the usual table, then the ratios the figures are judged by.
class CRatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (!run.error_occurred && run.iterations > 0)
                m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        Ratio("keystroke 5MB", "keystroke 5KB");
        Ratio("colouring pass 5MB", "colouring pass 5KB");
        Ratio("ShowResult 200x50", "ExecuteScript 200x50");
        Ratio("ShowResult+paint 200x50", "ExecuteScript 200x50");
    }

private:
    void Ratio(const std::string& a, const std::string& b)
    {
        if (m_times.count(a) && m_times.count(b))
            std::printf("ratio %s / %s = %.2f\n", a.c_str(), b.c_str(), m_times[a] / m_times[b]);
    }
    std::map<std::string, double> m_times;
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const auto us = benchmark::kMicrosecond;
    benchmark::RegisterBenchmark("keystroke 5KB", Keystroke, size_t{5 * 1024})->Unit(us);
    benchmark::RegisterBenchmark("keystroke 5MB", Keystroke, size_t{5 * 1024 * 1024})->Unit(us);
    benchmark::RegisterBenchmark("colouring pass 5KB", ColouringPass, size_t{5 * 1024})->Unit(us);
    benchmark::RegisterBenchmark("colouring pass 5MB", ColouringPass, size_t{5 * 1024 * 1024})->Unit(us);
    benchmark::RegisterBenchmark("ExecuteScript 200x50", Fetch)->Unit(us);
    benchmark::RegisterBenchmark("ShowResult 200x50", Fill, false)->Unit(us);
    benchmark::RegisterBenchmark("ShowResult+paint 200x50", Fill, true)->Unit(us);
    CRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
