// Queries run off the window's thread, measured in the real main frame on the
// private server: the longest stall of the window's event loop during a
// five-second statement (limit 50 ms), a 10,000-INSERT script through a query
// tab's worker against ExecuteScript on the calling thread (limit 1.05), and
// the time from Cancel to the tab reporting it (median of 20, limit 200 ms).
//
// Run through scripts/bench (it starts the server and sets the logins).

#include "bench/support/BareClient.h"
#include "bench/support/LoopGap.h"
#include "bench/support/Median.h"
#include "bench/support/ShownFrame.h"
#include "app/MainFrame.h"
#include "app/TabOpener.h"
#include "config/XmlConfig.h"
#include "db/DBSession.h"
#include "db/ScriptRunner.h"
#include "sql/MainSQLView.h"
#include "sql/SQLQueryView.h"
#include "ui/CommandEvent.h"
#include "ui/TabManager.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const char* const kDatabase = "bench_running";

// The frame and a query tab on a connected session.
struct CHost : CShownFrame
{
    CHost() : CShownFrame(kDatabase, 800, 600) {}

    CMainSQLView* Query(const std::string& text)
    {
        frame->Opener().OpenQuery(text);
        return dynamic_cast<CMainSQLView*>(frame->Tabs().ActiveView());
    }
};

// Made at first use, gone before the application object.
std::unique_ptr<CHost> g_host;

CHost& Host()
{
    if (!g_host)
        g_host = std::make_unique<CHost>();
    return *g_host;
}

// Runs the event loop until the tab's run has ended.
void WaitForRun(CMainSQLView* view)
{
    if (!view->IsRunning())
        return;
    QEventLoop loop;
    QObject::connect(view, &CMainSQLView::RunFinished, &loop, &QEventLoop::quit);
    loop.exec();
}

void WaitForStatement(CMainSQLView* view)
{
    QEventLoop loop;
    QObject::connect(view, &CMainSQLView::StatementStarted, &loop, &QEventLoop::quit);
    loop.exec();
}

// A 5 ms timer ticks through a five-second statement; its longest interval
// less 5 ms is the longest the event loop was kept from turning.
void BM_LongestStallDuringAStatement(benchmark::State& state)
{
    CMainSQLView* view = Host().Query("SELECT SLEEP(5)");
    double longest = 0;
    CLoopGap gap(5);
    for (auto _ : state) {
        view->OnExecute();
        gap.Start();
        WaitForRun(view);
        longest = std::max(longest, (gap.Longest() - 5'000'000) / 1e6);
        gap.Stop();
        state.SetIterationTime(gap.Elapsed() / 1e9);
    }
    state.counters["longest_stall_ms"] = longest;
    view->SetModified(false);
    Host().frame->Tabs().CloseAllTabs();
}

// Ours (the tab's worker, the event loop waiting for its signal) and the
// same script run by ExecuteScript on this thread, batched as the tab's
// default setting has it, take turns, the order swapped each time; the
// ratio is the median of the pairs' ratios.
void BM_WorkerAgainstExecuteScript(benchmark::State& state)
{
    CMainSQLView* view = Host().Query(InsertScript());
    CDBSession direct;
    if (!direct.Connect(BenchLogin(kDatabase)))
        throw std::runtime_error(direct.GetErrorText());
    std::vector<double> ratios;
    double worker = 0;
    double inline_ = 0;
    for (auto _ : state) {
        const bool workerFirst = ratios.size() % 2 == 0;
        double pair[2] = {0, 0};
        for (int run = 0; run < 2; ++run) {
            const bool viaWorker = (run == 0) == workerFirst;
            const auto start = std::chrono::steady_clock::now();
            if (viaWorker) {
                view->OnExecute();
                WaitForRun(view);
            } else {
                std::string status;
                CQueryResult result;
                CScriptRunner runner(direct);
                runner.SetBatching(true);
                if (!runner.ExecuteScript(InsertScript(), status, result))
                    throw std::runtime_error(status);
            }
            pair[viaWorker ? 0 : 1] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        worker += pair[0];
        inline_ += pair[1];
        ratios.push_back(pair[0] / pair[1]);
        state.SetIterationTime(pair[0] + pair[1]);
    }
    state.counters["ratio"] = Median(ratios);
    state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
    state.counters["worker_ms"] = worker * 1000 / static_cast<double>(state.iterations());
    state.counters["direct_ms"] = inline_ * 1000 / static_cast<double>(state.iterations());
    view->SetModified(false);
    Host().frame->Tabs().CloseAllTabs();
}

void BM_CancelToReported(benchmark::State& state)
{
    CMainSQLView* view = Host().Query("SELECT SLEEP(60)");
    std::vector<double> latencies;
    for (auto _ : state) {
        view->OnExecute();
        WaitForStatement(view);
        const auto start = std::chrono::steady_clock::now();
        view->OnCancel();
        WaitForRun(view);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        latencies.push_back(seconds * 1000);
        state.SetIterationTime(seconds);
    }
    state.counters["median_ms"] = Median(latencies);
    state.counters["max_ms"] = *std::max_element(latencies.begin(), latencies.end());
    view->SetModified(false);
    Host().frame->Tabs().CloseAllTabs();
}

BENCHMARK(BM_LongestStallDuringAStatement)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorkerAgainstExecuteScript)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CancelToReported)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    {
        CDBSession admin;
        if (!admin.Connect(BenchLogin("")))
            throw std::runtime_error(admin.GetErrorText());
        std::string status;
        CQueryResult result;
        CScriptRunner(admin).ExecuteScript(std::string("DROP DATABASE IF EXISTS ") + kDatabase + "; CREATE DATABASE " +
                                               kDatabase + "; CREATE TABLE " + kDatabase +
                                               ".t (id INT AUTO_INCREMENT PRIMARY KEY, v VARCHAR(40));",
                                           status, result);
    }
    benchmark::RunSpecifiedBenchmarks();
    g_host.reset();
    benchmark::Shutdown();
    return 0;
}
