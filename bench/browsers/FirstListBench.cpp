// The first open of the tables browser on a database of 100,000 tables and
// 1,000 views: from the command to the names on screen against the bare
// names-only query through the C API, and the longest the window's event
// loop is kept from turning from the command until the list is exact. Each
// pass opens the browser in a main frame of its own, so every one is a first
// open; ours and the bare query take turns, and the ratio is the median of
// the pairs'.
//
// Run through scripts/bench (it starts the server and sets the logins).

#include "bench/support/LoopGap.h"
#include "bench/support/ManyTables.h"
#include "bench/support/Median.h"
#include "app/MainFrame.h"
#include "app/TabOpener.h"
#include "browsers/DBLeftView.h"
#include "browsers/MainBrowserView.h"
#include "config/XmlConfig.h"
#include "db/DBSession.h"
#include "sql/QueryWorker.h"
#include "ui/CommandEvent.h"

#include <QApplication>
#include <QEventLoop>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kTables = 100000;
constexpr int kViews = 1000;

std::string g_database;

double Seconds(std::chrono::steady_clock::duration span) { return std::chrono::duration<double>(span).count(); }

// The names-only query, every row's first cell read.
double NamesOnlyQuery(MYSQL* mysql)
{
    const std::string sql = "SELECT TABLE_NAME FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_SCHEMA='" + g_database + "'";
    const auto start = std::chrono::steady_clock::now();
    if (mysql_real_query(mysql, sql.data(), sql.size()) != 0)
        throw std::runtime_error(mysql_error(mysql));
    MYSQL_RES* result = mysql_store_result(mysql);
    std::vector<std::string> names;
    while (MYSQL_ROW row = mysql_fetch_row(result))
        names.emplace_back(row[0], mysql_fetch_lengths(result)[0]);
    mysql_free_result(result);
    const double seconds = Seconds(std::chrono::steady_clock::now() - start);
    if (names.size() != static_cast<size_t>(kTables + kViews))
        throw std::runtime_error("the names-only query missed names");
    return seconds;
}

struct COpenFigures
{
    double toNames = 0;
    double longestGap = 0;
};

// A frame of its own opens the tables browser for the first time.
COpenFigures FirstOpen(CDBSession& session)
{
    CXmlConfig config;
    config.LoadFromText(CXmlConfig::DefaultContent);
    auto frame = std::make_unique<CMainFrame>(config, session);
    QCoreApplication::removePostedEvents(frame.get(), CCommandEvent::EventType());
    frame->resize(1024, 768);
    frame->show();
    QCoreApplication::processEvents();
    const CBrowserKind& kind = BrowserKindOf(EObjectKind::Table);

    COpenFigures figures;
    CLoopGap gap(1);
    gap.Start();
    const auto start = std::chrono::steady_clock::now();
    frame->Opener().ShowBrowser(kind);
    CMainBrowserView* browser = frame->Opener().FindBrowser(kind);
    CDBLeftView* list = browser->ObjectList();
    while (list->Model().RowCount() == 0) {
        QEventLoop loop;
        QTimer::singleShot(0, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::WaitForMoreEvents);
    }
    list->viewport()->repaint();
    figures.toNames = Seconds(std::chrono::steady_clock::now() - start);
    while (browser->IsReadingNames()) {
        QEventLoop loop;
        QObject::connect(browser->NamesReader(), &CQueryWorker::Finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    figures.longestGap = static_cast<double>(gap.Longest()) / 1e9;
    gap.Stop();
    if (list->Model().RowCount() != kTables)
        throw std::runtime_error("the tables browser does not list every table, and only tables");
    return figures;
}

void BM_FirstOpen(benchmark::State& state)
{
    CDBSession session;
    if (!session.Connect(BenchLogin(g_database)))
        throw std::runtime_error(session.GetErrorText());
    session.SetDatabase(g_database);
    MYSQL* bare = ConnectBare(BenchLogin(g_database));
    std::vector<double> ratios, gaps, ours, names;
    for (auto _ : state) {
        const bool oursFirst = ratios.size() % 2 == 0;
        double query = 0;
        COpenFigures open;
        if (oursFirst) {
            open = FirstOpen(session);
            query = NamesOnlyQuery(bare);
        } else {
            query = NamesOnlyQuery(bare);
            open = FirstOpen(session);
        }
        ratios.push_back(open.toNames / query);
        gaps.push_back(open.longestGap * 1000);
        ours.push_back(open.toNames * 1000);
        names.push_back(query * 1000);
        state.SetIterationTime(open.toNames + query);
    }
    mysql_close(bare);
    state.counters["ratio"] = Median(ratios);
    state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
    state.counters["names_ms"] = Median(ours);
    state.counters["names_only_query_ms"] = Median(names);
    state.counters["longest_gap_ms"] = Median(gaps);
    state.counters["longest_gap_max_ms"] = *std::max_element(gaps.begin(), gaps.end());
    std::printf("First open to the names on screen / bare names-only query: %.2f (pairs %.2f to %.2f; limit 1.5);"
                " longest event-loop gap %.1f ms (at most %.1f ms; limit 16)\n",
                Median(ratios), *std::min_element(ratios.begin(), ratios.end()),
                *std::max_element(ratios.begin(), ratios.end()), Median(gaps),
                *std::max_element(gaps.begin(), gaps.end()));
}

BENCHMARK(BM_FirstOpen)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    g_database = "bench_first_list_" + std::to_string(::getpid());
    const auto start = std::chrono::steady_clock::now();
    CreateManyTables(g_database, kTables, kViews);
    std::printf("made %d tables and %d views in %.0f s\n", kTables, kViews,
                Seconds(std::chrono::steady_clock::now() - start));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DropDatabase(g_database);
    return 0;
}
