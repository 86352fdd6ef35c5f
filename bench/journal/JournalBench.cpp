// The journal's cost on the window's thread. A 50 MB, a 5 MB and a 5 KB tab in a
// real main frame journaling into a temporary state database: what a write
// costs the window's thread through the keeper (the text handed to the
// writer's thread) against the same write done on the window's thread, and
// the longest the event loop goes without turning while the 50 MB and 5 MB writes run;
// a keystroke with and without the journal (5 KB). History: the last
// keystroke of a search in the History list over 1,000,000 statements, what
// it costs the window's thread and until its rows are shown.

#include "bench/support/LoopGap.h"
#include "bench/support/Median.h"
#include "app/MainFrame.h"
#include "app/TabOpener.h"
#include "config/XmlConfig.h"
#include "db/DBSession.h"
#include "journal/QueryHistory.h"
#include "journal/StateStore.h"
#include "journal/TabJournal.h"
#include "journal/ui/HistoryDlg.h"
#include "journal/ui/JournalKeeper.h"
#include "sql/MainSQLView.h"
#include "sql/SQLQueryView.h"
#include "ui/Prompter.h"
#include "ui/TabManager.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// Dialogs are rejected, questions answered No: nothing waits for a user.
class CNoUser : public IPrompter
{
public:
    int Message(QWidget*, const QString&, const QString&, EButtons) override { return IDNO; }
    int RunDialog(QDialog&) override { return 0; }
};

std::string Script(size_t bytes)
{
    const std::string lines = "SELECT name, COUNT(*) AS n FROM orders WHERE state = 'open' AND total > 100\r\n"
                              "  -- totals per customer\r\n"
                              "INSERT INTO audit (id, note) VALUES (1, 'checked');\r\n";
    std::string text;
    while (text.size() < bytes)
        text += lines;
    text.resize(bytes);
    return text;
}

void RunEvents(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// A frame with a query tab of the given size; journaled unless told not to.
struct CFrameWithTab
{
    CFrameWithTab(size_t bytes, bool journal)
        : directory(std::filesystem::temp_directory_path() / ("tabulant-bench-" + std::to_string(getpid())))
    {
        std::filesystem::remove_all(directory);
        std::filesystem::create_directories(directory);
        setenv("XDG_STATE_HOME", directory.c_str(), 1);
        SetPrompter(&noUser);
        config = std::make_unique<CXmlConfig>(directory.string());
        config->LoadFromText(CXmlConfig::DefaultContent);
        frame = std::make_unique<CMainFrame>(*config, session, journal ? CStateStore::DefaultPath() : "");
        frame->resize(1000, 700);
        frame->show();
        RunEvents(20);
        frame->Opener().OpenQuery(Script(bytes));
        view = dynamic_cast<CMainSQLView*>(frame->Tabs().ActiveView());
        RunEvents(20);
        if (journal)
            WaitWritten([] {});
    }
    ~CFrameWithTab()
    {
        view->SetModified(false);
        frame.reset();
        SetPrompter(nullptr);
        std::filesystem::remove_all(directory);
    }

    // Runs the action, then the event loop until the journal reports a write.
    void WaitWritten(const std::function<void()>& action)
    {
        QEventLoop loop;
        auto connection = QObject::connect(frame->Journal(), &CJournalKeeper::TabWritten, &loop, &QEventLoop::quit);
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        action();
        loop.exec();
        QObject::disconnect(connection);
    }

    std::filesystem::path directory;
    CNoUser noUser;
    std::unique_ptr<CXmlConfig> config;
    CDBSession session;
    std::unique_ptr<CMainFrame> frame;
    CMainSQLView* view = nullptr;
};

double Seconds(std::chrono::steady_clock::duration span) { return std::chrono::duration<double>(span).count(); }

// A character more at the end: the text to write has changed.
void Edit(CMainSQLView& view)
{
    QTextCursor end(view.Editor()->document());
    end.movePosition(QTextCursor::End);
    end.insertText(QStringLiteral("x"));
}

// The window's thread's share of a write of the changed text through the keeper.
void KeeperWrite(benchmark::State& state)
{
    CFrameWithTab tab(static_cast<size_t>(state.range(0)), true);
    for (auto _ : state) {
        std::chrono::steady_clock::duration spent{};
        tab.WaitWritten([&] {
            Edit(*tab.view);
            // The edit's own repaint is not the journal's.
            RunEvents(50);
            const auto start = std::chrono::steady_clock::now();
            tab.frame->Journal()->TabWriteNow(*tab.view);
            spent = std::chrono::steady_clock::now() - start;
        });
        state.SetIterationTime(Seconds(spent));
    }
}

// The same write done on the window's thread: taking the text and writing its row.
void WindowThreadWrite(benchmark::State& state)
{
    CFrameWithTab tab(static_cast<size_t>(state.range(0)), false);
    CStateStore store;
    if (!store.Open((tab.directory / "baseline.db").string(), false)) {
        state.SkipWithError("no store");
        return;
    }
    CTabJournal journal(store.Db());
    journal.BeginSession("bench", CProcessIdentity::Current(), 0);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        CJournalTab row;
        row.tab = 1;
        row.text = tab.view->Editor()->GetText();
        row.cursor = tab.view->Editor()->textCursor().position();
        journal.WriteTab("bench", row, 0);
        state.SetIterationTime(Seconds(std::chrono::steady_clock::now() - start));
    }
}

// The longest stretch without a turn of the event loop while a write of the
// tab goes on, from the call on until the writer reports it.
void EventLoopGap(benchmark::State& state)
{
    CFrameWithTab tab(static_cast<size_t>(state.range(0)), true);
    double longest = 0;
    CLoopGap gap(1);
    for (auto _ : state) {
        tab.WaitWritten([&] {
            Edit(*tab.view);
            RunEvents(50);
            gap.Start();
            tab.frame->Journal()->TabWriteNow(*tab.view);
        });
        const qint64 longestNs = gap.Longest();
        gap.Stop();
        longest = std::max(longest, static_cast<double>(longestNs) / 1e6);
        state.SetIterationTime(static_cast<double>(longestNs) / 1e9);
    }
    state.counters["longest_ms"] = longest;
}

// One typed character (and its removal) in the middle of the tab.
void Keystroke(benchmark::State& state, bool journal)
{
    CFrameWithTab tab(static_cast<size_t>(state.range(0)), journal);
    CSQLQueryView* editor = tab.view->Editor();
    QTextCursor middle = editor->textCursor();
    middle.setPosition(editor->document()->characterCount() / 2);
    editor->setTextCursor(middle);
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QKeyEvent back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        const auto start = std::chrono::steady_clock::now();
        QApplication::sendEvent(editor, &press);
        QApplication::sendEvent(editor, &back);
        state.SetIterationTime(Seconds(std::chrono::steady_clock::now() - start));
    }
}

std::vector<CHistoryEntry> HistoryRows(size_t count)
{
    const char* const tables[] = {"orders", "customers", "audit", "products", "invoice_lines"};
    std::vector<CHistoryEntry> rows;
    rows.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        CHistoryEntry entry;
        entry.atMs = 1'700'000'000'000 + static_cast<int64_t>(i);
        entry.server = "127.0.0.1:3306";
        entry.database = "shop";
        entry.statement = "SELECT id, name, total FROM " + std::string(tables[i % 5]) + " WHERE id = " +
                          std::to_string(i) + " AND state = 'open' ORDER BY name;";
        entry.rows = static_cast<int64_t>(i % 200);
        rows.push_back(std::move(entry));
    }
    return rows;
}

// 1,000,000 statements in a state database of their own.
struct CHistoryFile
{
    static constexpr size_t kEntries = 1000000;

    CHistoryFile()
        : path(std::filesystem::temp_directory_path() / ("tabulant-bench-history-" + std::to_string(getpid())))
    {
        std::filesystem::remove_all(path);
        CStateStore store;
        store.Open((path / "state.db").string(), false);
        CQueryHistory(store.Db()).Add(HistoryRows(kEntries));
    }
    ~CHistoryFile() { std::filesystem::remove_all(path); }

    std::filesystem::path path;
};

CHistoryFile& History()
{
    static CHistoryFile file;
    return file;
}

const char* const kNeedles[] = {"where id = 99999 ", "nothing like this"};

// Runs the event loop until the History list shows the rows of its search.
double WaitShown(CHistoryDlg& dialog)
{
    const auto start = std::chrono::steady_clock::now();
    while (dialog.IsSearching()) {
        QEventLoop loop;
        QTimer::singleShot(1, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return Seconds(std::chrono::steady_clock::now() - start);
}

// The last keystroke of a search in the History list over 1,000,000
// entries: what it costs the window's thread, and until its rows are shown.
void HistoryKeystroke(benchmark::State& state)
{
    CHistoryDlg dialog(nullptr, (History().path / "state.db").string(), {});
    dialog.show();
    WaitShown(dialog);
    const QString needle = QString::fromUtf8(kNeedles[state.range(0)]);
    std::vector<double> keystroke, shown;
    for (auto _ : state) {
        dialog.SearchBox()->setText(needle.left(needle.size() - 1));
        WaitShown(dialog);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, needle.right(1));
        const auto start = std::chrono::steady_clock::now();
        QApplication::sendEvent(dialog.SearchBox(), &press);
        const double spent = Seconds(std::chrono::steady_clock::now() - start);
        keystroke.push_back(spent * 1000);
        shown.push_back((spent + WaitShown(dialog)) * 1000);
        state.SetIterationTime(spent);
    }
    state.counters["keystroke_ms"] = Median(keystroke);
    state.counters["keystroke_max_ms"] = *std::max_element(keystroke.begin(), keystroke.end());
    state.counters["rows_shown_ms"] = Median(shown);
    state.counters["found"] = dialog.Statements()->model()->rowCount();
}

constexpr int64_t k50MB = 50 * 1024 * 1024;
constexpr int64_t k5MB = 5 * 1024 * 1024;
constexpr int64_t k5KB = 5 * 1024;

BENCHMARK(KeeperWrite)->Arg(k50MB)->Arg(k5MB)->Arg(k5KB)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(WindowThreadWrite)->Arg(k5MB)->Arg(k5KB)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(EventLoopGap)->Arg(k50MB)->Arg(k5MB)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(Keystroke, journal, true)->Arg(k5KB)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Keystroke, no_journal, false)->Arg(k5KB)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(HistoryKeystroke)->DenseRange(0, 1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
