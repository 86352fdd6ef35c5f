// A long script of small statements in a query tab that keeps its history,
// in the real main frame on the private server, against the script runner
// alone (ExecuteScript on the calling thread, batched as a tab runs it by
// default): 100,000 single-row INSERTs. Figures, each a median of pairs
// taken in turn, every measurement in a fresh process of its own:
// - the run and its history written (Execute to the window closed, which
//   waits for the history's writer) against the runner alone (limit 1.1);
// - the resident memory the process gains during the run against the
//   runner's (limit 1.5);
// - closing the window right after the run (limit 200 ms).
//
// Run through scripts/bench (it starts the server and sets the logins).

#include "bench/support/BareClient.h"
#include "bench/support/Median.h"
#include "bench/support/ProcessMemory.h"
#include "app/MainFrame.h"
#include "app/TabOpener.h"
#include "config/XmlConfig.h"
#include "db/DBSession.h"
#include "db/ScriptRunner.h"
#include "journal/QueryHistory.h"
#include "journal/StateStore.h"
#include "journal/ui/JournalKeeper.h"
#include "sql/MainSQLView.h"
#include "ui/CommandEvent.h"
#include "ui/TabManager.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const char* const kDatabase = "bench_long_script";
constexpr int kStatements = 100000;

const std::string& Script()
{
    static const std::string script = MakeInsertScript(kStatements);
    return script;
}

double Seconds(std::chrono::steady_clock::duration span) { return std::chrono::duration<double>(span).count(); }

void EmptyTable()
{
    MYSQL* mysql = ConnectBare(BenchLogin(kDatabase));
    RunBare(mysql, "TRUNCATE TABLE t");
    mysql_close(mysql);
}

// --- the child processes: one measurement each, printed as "gained_kib run_seconds close_seconds"

int ChildTab(int argc, char** argv)
{
    QApplication application(argc, argv);
    char directory[] = "/tmp/tabulant-long-script-XXXXXX";
    if (!mkdtemp(directory))
        throw std::runtime_error("no temporary directory");
    const std::string statePath = std::string(directory) + "/state.db";
    EmptyTable();
    CXmlConfig config;
    config.LoadFromText(CXmlConfig::DefaultContent);
    CDBSession session;
    if (!session.Connect(BenchLogin(kDatabase)))
        throw std::runtime_error(session.GetErrorText());
    session.SetDatabase(kDatabase);
    auto frame = std::make_unique<CMainFrame>(config, session, statePath);
    frame->resize(1000, 700);
    frame->show();
    // The state database opens and the frame asks for a login at its first
    // turns; the session is connected already.
    QCoreApplication::processEvents();
    QCoreApplication::removePostedEvents(frame.get(), CCommandEvent::EventType());
    frame->Opener().OpenQuery(Script());
    auto* view = dynamic_cast<CMainSQLView*>(frame->Tabs().ActiveView());
    {
        QEventLoop loop;
        QObject::connect(frame->Journal(), &CJournalKeeper::TabWritten, &loop, &QEventLoop::quit);
        frame->Journal()->TabWriteNow(*view);
        loop.exec();
    }

    const long baseline = ResetPeak();
    const auto start = std::chrono::steady_clock::now();
    view->OnExecute();
    {
        QEventLoop loop;
        QObject::connect(view, &CMainSQLView::RunFinished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    const auto ran = std::chrono::steady_clock::now();
    const long gained = StatusKiB("VmHWM:") - baseline;
    view->SetModified(false);
    frame->close();
    frame.reset();
    const auto closed = std::chrono::steady_clock::now();

    CStateStore store;
    if (!store.Open(statePath, false))
        throw std::runtime_error(store.Error());
    CSqliteDb::CStatement count(store.Db(), "SELECT COUNT(*) FROM history");
    if (!count.Step() || count.Int(0) != kStatements)
        throw std::runtime_error("the history does not hold every statement");
    std::filesystem::remove_all(directory);
    std::printf("%ld %.6f %.6f\n", gained, Seconds(ran - start), Seconds(closed - ran));
    return 0;
}

int ChildRunner(int argc, char** argv)
{
    // The same program with the same libraries loaded, and its script made
    // before the baseline, as the tab holds it.
    QApplication application(argc, argv);
    EmptyTable();
    Script();
    CDBSession session;
    if (!session.Connect(BenchLogin(kDatabase)))
        throw std::runtime_error(session.GetErrorText());
    session.SetDatabase(kDatabase);
    const long baseline = ResetPeak();
    const auto start = std::chrono::steady_clock::now();
    std::string status;
    CQueryResult result;
    CScriptRunner runner(session);
    runner.SetBatching(true);
    if (!runner.ExecuteScript(Script(), status, result))
        throw std::runtime_error(status.substr(0, 400));
    const double seconds = Seconds(std::chrono::steady_clock::now() - start);
    std::printf("%ld %.6f 0\n", StatusKiB("VmHWM:") - baseline, seconds);
    return 0;
}

struct CChildFigures
{
    double kib = 0;
    double run = 0;
    double close = 0;
};

CChildFigures RunChild(const char* mode)
{
    const std::string command = "'" + std::string(program_invocation_name) + "' --child=" + mode;
    FILE* pipe = popen(command.c_str(), "r");
    CChildFigures figures;
    if (!pipe || std::fscanf(pipe, "%lf %lf %lf", &figures.kib, &figures.run, &figures.close) != 3 ||
        pclose(pipe) != 0)
        throw std::runtime_error(std::string("the child failed: ") + mode);
    return figures;
}

void Report(benchmark::State& state, const char* name, const std::vector<double>& values, const char* what,
            double limit)
{
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    state.counters[name] = Median(values);
    std::printf("%s: %.3f (pairs %.3f to %.3f; limit %.2f)\n", what, Median(values), *low, *high, limit);
}

void BM_LongScript(benchmark::State& state)
{
    std::vector<double> total, run, memory, close;
    for (auto _ : state) {
        const bool tabFirst = total.size() % 2 == 0;
        CChildFigures tab, runner;
        if (tabFirst) {
            tab = RunChild("tab");
            runner = RunChild("runner");
        } else {
            runner = RunChild("runner");
            tab = RunChild("tab");
        }
        total.push_back((tab.run + tab.close) / runner.run);
        run.push_back(tab.run / runner.run);
        memory.push_back(tab.kib / runner.kib);
        close.push_back(tab.close * 1000);
        state.SetIterationTime(tab.run + tab.close + runner.run);
        std::printf("  pair: tab run %.0f ms, close %.0f ms, %.0f KiB; runner %.0f ms, %.0f KiB\n", tab.run * 1000,
                    tab.close * 1000, tab.kib, runner.run * 1000, runner.kib);
    }
    Report(state, "total_ratio", total, "Run and history written / runner alone", 1.1);
    Report(state, "run_ratio", run, "Run to its outcome shown / runner alone", 1.1);
    Report(state, "rss_ratio", memory, "Memory gained during the run / runner's", 1.5);
    Report(state, "close_ms", close, "Closing the window right after the run, ms", 200);
}

BENCHMARK(BM_LongScript)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--child=tab") == 0)
            return ChildTab(argc, argv);
        if (std::strcmp(argv[i], "--child=runner") == 0)
            return ChildRunner(argc, argv);
    }
    {
        MYSQL* admin = ConnectBare(BenchLogin(""), CLIENT_MULTI_STATEMENTS);
        RunBare(admin, std::string("DROP DATABASE IF EXISTS ") + kDatabase + "; CREATE DATABASE " + kDatabase +
                           "; CREATE TABLE " + kDatabase +
                           ".t (id INT AUTO_INCREMENT PRIMARY KEY, v VARCHAR(40));");
        mysql_close(admin);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
