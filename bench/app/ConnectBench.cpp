// Connecting off the window's thread, on the private server: a connect
// through CConnectTask (a thread of its own, the session handed back queued)
// against a bare mysql_real_connect on the calling thread (limit 1.1), with
// the longest stall of the event loop while the task connects (limit 50 ms).
//
// Run through scripts/bench (it starts the server and sets the logins).

#include "bench/support/BareClient.h"
#include "bench/support/LoopGap.h"
#include "bench/support/Median.h"
#include "db/DBSession.h"
#include "ui/ConnectTask.h"

#include <QApplication>
#include <QEventLoop>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// One connect through the task; the event loop turns meanwhile.
double ConnectThroughTask(CConnectTask& task, const CConnectParams& login)
{
    QEventLoop waiting;
    std::unique_ptr<CDBSession> made;
    const auto start = Clock::now();
    task.Start(login, [&](std::unique_ptr<CDBSession> session) {
        made = std::move(session);
        waiting.quit();
    });
    waiting.exec();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (!made || !made->IsConnected())
        throw std::runtime_error(made ? made->GetErrorText() : "no session");
    return seconds;
}

double ConnectBareOnce(const CConnectParams& login)
{
    const auto start = Clock::now();
    MYSQL* mysql = ConnectBare(login);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    mysql_close(mysql);
    return seconds;
}

// The load of a shared machine changes within seconds: the two alternate
// (A B, then B A), 20 connects each per iteration; the ratio is of the sums.
void BM_TaskAgainstBareConnect(benchmark::State& state)
{
    const CConnectParams login = BenchLogin("");
    CConnectTask task;
    CLoopGap gap(1);
    std::vector<double> ratios;
    double stall = 0;
    for (auto _ : state) {
        double ours = 0;
        double bare = 0;
        for (int i = 0; i < 20; ++i) {
            const bool oursFirst = i % 2 == 0;
            if (!oursFirst)
                bare += ConnectBareOnce(login);
            gap.Start();
            ours += ConnectThroughTask(task, login);
            stall = std::max(stall, gap.Longest() / 1e6);
            gap.Stop();
            if (oursFirst)
                bare += ConnectBareOnce(login);
        }
        ratios.push_back(ours / bare);
        state.SetIterationTime(ours);
    }
    state.counters["ratio"] = Median(ratios);
    state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
    state.counters["longest_stall_ms"] = stall;
}

BENCHMARK(BM_TaskAgainstBareConnect)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
