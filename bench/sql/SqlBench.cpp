// Query tab costs: keystrokes in the query editor against a bare
// QPlainTextEdit in a small, a large and a huge script (same window in view), the
// colouring pass alone, and filling the result grid against the time
// ExecuteScript takes to fetch the same rows from the private server.

#include "bench/support/Median.h"
#include "db/DBSession.h"
#include "db/ScriptRunner.h"
#include "sql/SQLQueryView.h"
#include "sql/ResultGrid.h"
#include "ui/ReportGrid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPixmap>
#include <QTest>
#include <QTextBlock>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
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

// Where the keystrokes go: the end of a comment line (typing there leaves
// the runs as they are), or the end of a keyword (every keystroke turns it
// plain or back).
enum class EWhere { CommentEnd, KeywordEnd };

// An editor of the query tab's kind, or a bare QPlainTextEdit, holding a
// script of the given size in the editor font.
template <typename Editor>
struct CEditorInView
{
    explicit CEditorInView(size_t bytes, EWhere where = EWhere::CommentEnd)
    {
        editor.setFont(QFont(QStringLiteral("Courier New"), 10));
        editor.setLineWrapMode(QPlainTextEdit::NoWrap);
        editor.resize(800, 600);
        editor.show();
        // Painted only once the window system has shown it.
        if (!QTest::qWaitForWindowExposed(&editor))
            std::fprintf(stderr, "the editor's window was never shown\n");
        editor.setPlainText(QString::fromStdString(Script(bytes)));
        Place(where);
    }

    // Shows the middle of the script with the cursor at a comment line's end
    // or at the end of the INTO of the line below it, not on the widest line
    // of the script (a change of the widest line makes the bare editor
    // measure every line).
    void Place(EWhere where)
    {
        QTextCursor cursor(editor.document()->findBlockByNumber(editor.document()->blockCount() / 2));
        while (!cursor.block().text().startsWith(QStringLiteral("  --")))
            cursor.movePosition(QTextCursor::NextBlock);
        if (where == EWhere::CommentEnd) {
            cursor.movePosition(QTextCursor::EndOfBlock);
        } else {
            cursor.movePosition(QTextCursor::NextBlock);
            cursor.setPosition(cursor.position() + static_cast<int>(cursor.block().text().indexOf(" INTO ")) + 5);
        }
        editor.setTextCursor(cursor);
        editor.centerCursor();
        QCoreApplication::sendPostedEvents();
    }
    Editor editor;
};

// One key as the window system delivers it.
void Key(QWidget& editor, Qt::Key key, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(&editor, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(&editor, &release);
}

// Seconds spent in keystrokes keys, characters typed and taken back with
// Backspace, each with what it leaves to the event loop: the colouring pass
// the editor asked for and, with paint, the repaint. Without paint the
// repaint runs between keystrokes, untimed, as the event loop would run it.
template <typename Editor>
double TypeAndTakeBack(CEditorInView<Editor>& view, int keystrokes, bool paint)
{
    std::chrono::steady_clock::duration spent{};
    for (int i = 0; i < keystrokes; ++i) {
        const bool typing = i % 2 == 0;
        const auto start = std::chrono::steady_clock::now();
        Key(view.editor, typing ? Qt::Key_X : Qt::Key_Backspace, typing ? QStringLiteral("x") : QStringLiteral("\b"));
        QCoreApplication::sendPostedEvents(nullptr, paint ? 0 : QEvent::MetaCall);
        spent += std::chrono::steady_clock::now() - start;
        if (!paint)
            QCoreApplication::sendPostedEvents();
    }
    return std::chrono::duration<double>(spent).count();
}

// The scripts the keystrokes go to: 5 KB, 5 MB and 50 MB.
constexpr size_t kSizes[] = {5 * 1024, 5 * 1024 * 1024, 50 * 1024 * 1024};
const char* const kSizeNames[] = {"5KB", "5MB", "50MB"};
constexpr int kSizeCount = 3;

// The editors every keystroke benchmark shares, ours and bare ones of each
// size, made at their first use (a 50 MB text takes seconds to set).
struct CKeystrokeEditors
{
    std::unique_ptr<CEditorInView<CSQLQueryView>> ours[kSizeCount];
    std::unique_ptr<CEditorInView<QPlainTextEdit>> bare[kSizeCount];
};
std::unique_ptr<CKeystrokeEditors> g_editors;

CKeystrokeEditors& Editors()
{
    if (!g_editors) {
        g_editors = std::make_unique<CKeystrokeEditors>();
        for (int size = 0; size < kSizeCount; ++size) {
            g_editors->ours[size] = std::make_unique<CEditorInView<CSQLQueryView>>(kSizes[size]);
            g_editors->bare[size] = std::make_unique<CEditorInView<QPlainTextEdit>>(kSizes[size]);
        }
    }
    return *g_editors;
}

// Keystrokes in the query editor against the same keystrokes in a bare
// QPlainTextEdit, in a 5 KB, a 5 MB and a 50 MB script, taken in turns so
// that every repetition gives its own ratios. Times are per keystroke, in
// microseconds.
void Keystrokes(benchmark::State& state, bool paint, EWhere where)
{
    constexpr int kKeystrokes = 400;
    CKeystrokeEditors& editors = Editors();
    for (int size = 0; size < kSizeCount; ++size) {
        editors.ours[size]->Place(where);
        editors.bare[size]->Place(where);
    }
    double ours[kSizeCount] = {}, bare[kSizeCount] = {};
    for (auto _ : state) {
        double spent = 0;
        for (int size = 0; size < kSizeCount; ++size) {
            const double oursTime = TypeAndTakeBack(*editors.ours[size], kKeystrokes, paint);
            const double bareTime = TypeAndTakeBack(*editors.bare[size], kKeystrokes, paint);
            ours[size] += oursTime;
            bare[size] += bareTime;
            spent += oursTime + bareTime;
        }
        state.SetIterationTime(spent);
    }
    const double keystrokes = static_cast<double>(state.iterations()) * kKeystrokes;
    for (int size = 0; size < kSizeCount; ++size) {
        const std::string name = kSizeNames[size];
        state.counters["ours_" + name + "_us"] = ours[size] / keystrokes * 1e6;
        state.counters["bare_" + name + "_us"] = bare[size] / keystrokes * 1e6;
        state.counters["ratio_" + name] = ours[size] / bare[size];
    }
    state.counters["ratio_5MB_5KB"] = ours[1] / ours[0];
    state.counters["ratio_50MB_5KB"] = ours[2] / ours[0];
}

// The colouring pass alone, after each keystroke.
void ColouringPass(benchmark::State& state, size_t bytes)
{
    CEditorInView<CSQLQueryView> view(bytes);
    bool typed = false;
    for (auto _ : state) {
        state.PauseTiming();
        // What the last edit left to the event loop: the pass it asked for
        // finds nothing left to do.
        QCoreApplication::sendPostedEvents();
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

// 200 rows of 50 columns (or more); each cell about 12 bytes, or padded to cellBytes.
std::string WideSelect(int cellBytes = 0, int columns = 50)
{
    std::string select = "SELECT ";
    for (int c = 0; c < columns; ++c) {
        std::string cell = "CONCAT('value ', seq, '/', " + std::to_string(c) + ")";
        if (cellBytes > 0)
            cell = "RPAD(" + cell + ", " + std::to_string(cellBytes) + ", ' and some more text')";
        select += (c ? ", " : "") + cell + " AS column_" + std::to_string(c);
    }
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

// The query tab's grid with 200 rows of 50 columns of 1 KB: showing the
// result (limit 2 ms), and drawing the part in view again (limit 8 ms); and
// 200 rows of 1,000 short columns.
void WideCells(benchmark::State& state, bool paint, int cellBytes, int columns)
{
    CDBSession* session = Session();
    std::string status;
    CQueryResult result;
    if (!session || !CScriptRunner(*session).ExecuteScript(WideSelect(cellBytes, columns), status, result)) {
        state.SkipWithError("no server (run through scripts/bench)");
        return;
    }
    CResultGrid grid(*session);
    grid.resize(800, 400);
    grid.show();
    grid.ShowResult(result);
    QPixmap target(grid.viewport()->size());
    for (auto _ : state) {
        CQueryResult copy = result;
        const auto start = std::chrono::steady_clock::now();
        if (paint)
            grid.viewport()->render(&target);
        else
            grid.ShowResult(std::move(copy));
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

// Prints the usual table, then the ratios the figures are judged by.
class CRatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.iterations == 0 || run.run_type != Run::RT_Iteration)
                continue;
            m_times[run.run_name.function_name] = run.GetAdjustedRealTime();
            for (const auto& [name, counter] : run.counters)
                m_counters[run.run_name.function_name][name].push_back(counter);
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\nKeystrokes (a character typed or taken back), medians of the repetitions:\n");
        for (const char* name : {"keystrokes", "keystrokes+paint", "keystrokes at a keyword",
                                 "keystrokes at a keyword+paint"}) {
            if (m_counters[name].empty())
                continue;
            std::printf("  %s: 50 MB %.2f us against a bare QPlainTextEdit %.2f us, 5 MB %.2f us against %.2f us,"
                        " 5 KB %.2f us against %.2f us\n",
                        name, MedianOf(name, "ours_50MB_us"), MedianOf(name, "bare_50MB_us"),
                        MedianOf(name, "ours_5MB_us"), MedianOf(name, "bare_5MB_us"), MedianOf(name, "ours_5KB_us"),
                        MedianOf(name, "bare_5KB_us"));
            const double limit = 1.3;
            CounterRatio(name, "ratio_50MB", "50 MB against the bare editor", limit);
            CounterRatio(name, "ratio_5MB", "5 MB against the bare editor", limit);
            CounterRatio(name, "ratio_5KB", "5 KB against the bare editor", 0);
            CounterRatio(name, "ratio_5MB_5KB", "5 MB against 5 KB", 1.5);
            CounterRatio(name, "ratio_50MB_5KB", "50 MB against 5 KB", 0);
        }
        Ratio("colouring pass 5MB", "colouring pass 5KB");
        Ratio("ShowResult 200x50", "ExecuteScript 200x50");
        Ratio("ShowResult+paint 200x50", "ExecuteScript 200x50");
    }

private:
    double MedianOf(const std::string& benchmark, const std::string& counter)
    {
        return Median(m_counters[benchmark][counter]);
    }
    void CounterRatio(const std::string& benchmark, const std::string& counter, const char* what, double limit)
    {
        const std::vector<double>& values = m_counters[benchmark][counter];
        if (values.empty())
            return;
        const auto [low, high] = std::minmax_element(values.begin(), values.end());
        std::printf("    ratio %s: %.3f (repetitions %.3f to %.3f)", what, MedianOf(benchmark, counter), *low, *high);
        if (limit > 0)
            std::printf("; limit %.2f", limit);
        std::printf("\n");
    }
    void Ratio(const std::string& a, const std::string& b)
    {
        if (m_times.count(a) && m_times.count(b))
            std::printf("ratio %s / %s = %.2f\n", a.c_str(), b.c_str(), m_times[a] / m_times[b]);
    }
    std::map<std::string, double> m_times;
    std::map<std::string, std::map<std::string, std::vector<double>>> m_counters;
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const auto us = benchmark::kMicrosecond;
    const struct
    {
        const char* name;
        bool paint;
        EWhere where;
        int iterations;
    } keystrokes[] = {
        {"keystrokes", false, EWhere::CommentEnd, 5},
        {"keystrokes+paint", true, EWhere::CommentEnd, 2},
        {"keystrokes at a keyword", false, EWhere::KeywordEnd, 5},
        {"keystrokes at a keyword+paint", true, EWhere::KeywordEnd, 2},
    };
    for (const auto& k : keystrokes)
        benchmark::RegisterBenchmark(k.name, Keystrokes, k.paint, k.where)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(k.iterations)
            ->Repetitions(9);
    benchmark::RegisterBenchmark("colouring pass 5KB", ColouringPass, size_t{5 * 1024})->Unit(us);
    benchmark::RegisterBenchmark("colouring pass 5MB", ColouringPass, size_t{5 * 1024 * 1024})->Unit(us);
    benchmark::RegisterBenchmark("ExecuteScript 200x50", Fetch)->Unit(us);
    benchmark::RegisterBenchmark("ShowResult 200x50", Fill, false)->Unit(us);
    benchmark::RegisterBenchmark("ShowResult+paint 200x50", Fill, true)->Unit(us);
    benchmark::RegisterBenchmark("fill 200x50x1KB", WideCells, false, 1024, 50)->UseManualTime()->Unit(us);
    benchmark::RegisterBenchmark("paint 200x50x1KB", WideCells, true, 1024, 50)->UseManualTime()->Unit(us);
    benchmark::RegisterBenchmark("fill 200x1000", WideCells, false, 0, 1000)->UseManualTime()->Unit(us);
    benchmark::RegisterBenchmark("paint 200x1000", WideCells, true, 0, 1000)->UseManualTime()->Unit(us);
    CRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    g_editors.reset();
    return 0;
}
