// The tables browser on a database of 10,000 tables and 1,000 views: Refresh
// to the names on screen (the quick read plus filling the list) against the
// bare names-only query through the C API, Refresh to the exact list against
// the bare catalogue query, the candidate queries for telling the tables from
// the views, selecting a table against a bare SHOW COLUMNS, and filtering the
// list one keystroke at a time against Qt's own filtering (a
// QSortFilterProxyModel over a string list model in a table view of the same
// size), repaint included.

#include "bench/support/ManyTables.h"
#include "app/MainFrame.h"
#include "app/TabOpener.h"
#include "browsers/DBLeftView.h"
#include "browsers/FilterBox.h"
#include "browsers/MainBrowserView.h"
#include "config/XmlConfig.h"
#include "db/DBSession.h"
#include "sql/QueryWorker.h"
#include "ui/CommandEvent.h"
#include "ui/TabManager.h"

#include <QApplication>
#include <QEventLoop>
#include <QSortFilterProxyModel>
#include <QStringListModel>
#include <QTableView>
#include <benchmark/benchmark.h>
#include <mysql.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kTables = 10000;
constexpr int kViews = 1000;

// Typing "t500" and taking it back again: the list narrows and widens.
const char* const kTyping[] = {"t", "t5", "t50", "t500", "t50", "t5", "t", ""};
// Every keystroke shows or hides all 10,000 rows.
const char* const kAllRows[] = {"t", ""};

// Runs one statement and reads every row's first cell, as the session does.
void QueryNames(MYSQL* mysql, const std::string& sql, std::vector<std::string>& names)
{
    if (mysql_real_query(mysql, sql.data(), sql.size()) != 0)
        throw std::runtime_error(std::string("query: ") + mysql_error(mysql));
    MYSQL_RES* result = mysql_store_result(mysql);
    if (!result)
        throw std::runtime_error(std::string("store: ") + mysql_error(mysql));
    while (MYSQL_ROW row = mysql_fetch_row(result)) {
        const unsigned long* lengths = mysql_fetch_lengths(result);
        names.emplace_back(row[0], lengths[0]);
    }
    mysql_free_result(result);
}

// Runs the event loop until the browser's exact read of its names has ended
// and the list shows its names.
void WaitForNames(CMainBrowserView& browser)
{
    while (browser.IsReadingNames()) {
        QEventLoop loop;
        QObject::connect(browser.NamesReader(), &CQueryWorker::Finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

// Keeps the median real time of every benchmark for the ratios.
class CRatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                m_times[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    double Time(const std::string& name) const
    {
        auto found = m_times.find(name);
        return found == m_times.end() ? 0 : found->second;
    }

private:
    std::map<std::string, double> m_times;
};

template <size_t N>
void TypeInto(benchmark::State& state, const char* const (&keys)[N], CFilterBox& box, CDBLeftView& list)
{
    // Nothing chosen: no detail list to read when a row comes back.
    list.clearSelection();
    size_t key = 0;
    for (auto _ : state) {
        box.setText(QString::fromLatin1(keys[key++ % N]));
        list.viewport()->repaint();
    }
    // The other benchmarks see the whole list.
    box.clear();
}

template <size_t N>
void FilterProxy(benchmark::State& state, const char* const (&keys)[N], QSortFilterProxyModel& proxy,
                 QTableView& view)
{
    size_t key = 0;
    for (auto _ : state) {
        proxy.setFilterFixedString(QString::fromLatin1(keys[key++ % N]));
        view.viewport()->repaint();
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // The server's time varies with the machine's load: repeat every benchmark
    // in random order and compare medians.
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    char repetitions[] = "--benchmark_repetitions=8";
    char aggregates[] = "--benchmark_report_aggregates_only=true";
    args.insert(args.begin() + 1, {interleave, repetitions, aggregates});
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());

    const std::string database = "bench_browsers_" + std::to_string(::getpid());
    CreateManyTables(database, kTables, kViews);

    CDBSession session;
    if (!session.Connect(BenchLogin(database)))
        throw std::runtime_error("session connect: " + session.GetErrorText());
    session.SetDatabase(database);
    CXmlConfig config;
    config.LoadFromText(CXmlConfig::DefaultContent);
    CMainFrame frame(config, session);
    frame.resize(1024, 768);
    // The session is connected already: the Connect the frame posts is dropped.
    QCoreApplication::removePostedEvents(&frame, CCommandEvent::EventType());
    frame.show();
    const CBrowserKind& tablesKind = BrowserKindOf(EObjectKind::Table);
    frame.Opener().ShowBrowser(tablesKind);
    CMainBrowserView* browser = frame.Opener().FindBrowser(tablesKind);
    CDBLeftView* list = browser->ObjectList();
    WaitForNames(*browser);
    if (list->Model().RowCount() != kTables)
        throw std::runtime_error("the tables browser does not list every table");

    MYSQL* bare = ConnectBare(BenchLogin(database), CLIENT_MULTI_STATEMENTS);
    const std::string listTables = "SELECT TABLE_NAME FROM INFORMATION_SCHEMA.TABLES WHERE "
                                   "TABLE_SCHEMA='" + database + "' AND TABLE_TYPE='BASE TABLE';";

    // A bare query through the C API, every row's first cell read.
    auto registerQuery = [&](const char* name, std::vector<std::string> queries) {
        benchmark::RegisterBenchmark(name, [&bare, queries](benchmark::State& state) {
            for (auto _ : state) {
                std::vector<std::string> rows;
                for (const std::string& sql : queries)
                    QueryNames(bare, sql, rows);
                benchmark::DoNotOptimize(rows.data());
            }
        })->Unit(benchmark::kMillisecond);
    };
    registerQuery("CatalogueQuery/CApi", {listTables});
    // The candidates for listing the base tables apart from the views.
    const std::string schema = "TABLE_SCHEMA='" + database + "'";
    const std::string namesOnly = "SELECT TABLE_NAME FROM INFORMATION_SCHEMA.TABLES WHERE " + schema + ";";
    const std::string viewNames = "SELECT TABLE_NAME FROM INFORMATION_SCHEMA.VIEWS WHERE " + schema + ";";
    registerQuery("Candidate/NamesOnly", {namesOnly});
    registerQuery("Candidate/ViewNamesOnly", {viewNames});
    registerQuery("Candidate/NamesMinusViews", {namesOnly, viewNames});
    registerQuery("Candidate/ShowFullTables",
                  {"SHOW FULL TABLES FROM `" + database + "` WHERE Table_type='BASE TABLE';"});
    registerQuery("Candidate/NotInViews",
                  {"SELECT t.TABLE_NAME FROM INFORMATION_SCHEMA.TABLES t WHERE t." + schema +
                   " AND t.TABLE_NAME NOT IN (SELECT v.TABLE_NAME FROM INFORMATION_SCHEMA.VIEWS v WHERE v." +
                   schema + ");"});
    registerQuery("Candidate/ShowTables", {"SHOW TABLES FROM `" + database + "`;"});
    // Refresh until the names are on screen; the exact read that follows ends
    // outside the timing, so no pass overlaps the last one's.
    benchmark::RegisterBenchmark("TablesBrowser/Refresh", [&](benchmark::State& state) {
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            browser->Refresh();
            list->viewport()->repaint();
            state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            WaitForNames(*browser);
        }
    })->Unit(benchmark::kMillisecond)->UseManualTime();
    // The same with a table created or dropped before each pass (outside the
    // timing), so the list is rebuilt.
    benchmark::RegisterBenchmark("TablesBrowser/RefreshAfterChange", [&](benchmark::State& state) {
        bool created = false;
        for (auto _ : state) {
            created = !created;
            RunBare(bare, created ? "CREATE TABLE t_changed (a int)" : "DROP TABLE t_changed");
            const auto start = std::chrono::steady_clock::now();
            browser->Refresh();
            list->viewport()->repaint();
            state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            WaitForNames(*browser);
        }
        if (created) {
            RunBare(bare, "DROP TABLE t_changed");
            browser->Refresh();
            WaitForNames(*browser);
        }
    })->Unit(benchmark::kMillisecond)->UseManualTime();
    // Refresh until the exact read has ended and the list shows its names.
    benchmark::RegisterBenchmark("TablesBrowser/RefreshToExactList", [&](benchmark::State& state) {
        for (auto _ : state) {
            browser->Refresh();
            list->viewport()->repaint();
            WaitForNames(*browser);
            list->viewport()->repaint();
        }
    })->Unit(benchmark::kMillisecond);
    std::vector<std::string> names;
    QueryNames(bare, listTables, names);
    // Every pass fills other names (one more or one fewer), so the list is rebuilt.
    std::vector<std::string> fewer(names.begin(), names.end() - 1);
    benchmark::RegisterBenchmark("TablesBrowser/FillListOnly", [&](benchmark::State& state) {
        bool all = false;
        for (auto _ : state) {
            all = !all;
            list->Fill(database, all ? names : fewer);
            list->viewport()->repaint();
        }
        list->Fill(database, names);
    })->Unit(benchmark::kMillisecond);

    registerQuery("ShowColumns/CApi", {"SHOW COLUMNS FROM `t05000`;"});
    benchmark::RegisterBenchmark("TablesBrowser/SelectTable", [&](benchmark::State& state) {
        int row = 0;
        for (auto _ : state) {
            // Alternate between two rows far down the list so every pass is a change.
            list->selectRow(row == 5000 ? 5001 : 5000);
            row = row == 5000 ? 5001 : 5000;
            browser->DetailList()->viewport()->repaint();
        }
    })->Unit(benchmark::kMillisecond);

    // The filter box over the object list, and the baseline of the list's size.
    CFilterBox& box = *browser->FilterBox();
    QStringList qtNames;
    for (const std::string& name : names)
        qtNames << QString::fromStdString(name);
    QStringListModel source(qtNames);
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&source);
    proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
    QTableView proxyView;
    proxyView.setModel(&proxy);
    proxyView.resize(list->size());
    proxyView.show();
    benchmark::RegisterBenchmark("Filter/ObjectList/Typing", [&](benchmark::State& state) {
        TypeInto(state, kTyping, box, *list);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Filter/ProxyModel/Typing", [&](benchmark::State& state) {
        FilterProxy(state, kTyping, proxy, proxyView);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Filter/ObjectList/AllRows", [&](benchmark::State& state) {
        TypeInto(state, kAllRows, box, *list);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Filter/ProxyModel/AllRows", [&](benchmark::State& state) {
        FilterProxy(state, kAllRows, proxy, proxyView);
    })->Unit(benchmark::kMillisecond);

    CRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const double query = reporter.Time("CatalogueQuery/CApi");
    const double namesOnlyTime = reporter.Time("Candidate/NamesOnly");
    const double refresh = reporter.Time("TablesBrowser/Refresh");
    const double exact = reporter.Time("TablesBrowser/RefreshToExactList");
    const double fill = reporter.Time("TablesBrowser/FillListOnly");
    const double columns = reporter.Time("ShowColumns/CApi");
    const double select = reporter.Time("TablesBrowser/SelectTable");
    const double changed = reporter.Time("TablesBrowser/RefreshAfterChange");
    if (namesOnlyTime > 0 && refresh > 0)
        std::printf("Refresh to the names on screen / bare names-only query: %.2f (limit 2)\n", refresh / namesOnlyTime);
    if (namesOnlyTime > 0 && changed > 0)
        std::printf("The same after a table was created or dropped: %.2f\n", changed / namesOnlyTime);
    if (query > 0 && refresh > 0)
        std::printf("Refresh to the names on screen / bare catalogue query: %.2f\n", refresh / query);
    if (query > 0 && exact > 0)
        std::printf("Refresh to the exact list / bare catalogue query: %.2f\n", exact / query);
    if (query > 0 && fill > 0)
        std::printf("Filling the list alone / bare catalogue query: %.2f\n", fill / query);
    if (columns > 0 && select > 0)
        std::printf("Selecting a table / bare SHOW COLUMNS: %.2f\n", select / columns);
    for (const char* kind : {"Typing", "AllRows"}) {
        const double ours = reporter.Time(std::string("Filter/ObjectList/") + kind);
        const double qt = reporter.Time(std::string("Filter/ProxyModel/") + kind);
        if (ours > 0 && qt > 0)
            std::printf("Filter, %s: %.2f ms per keystroke (%.0f%% of a 16 ms frame); object list / proxy model: %.2f\n",
                        kind, ours, ours / 16 * 100, ours / qt);
    }

    box.clear();
    frame.Tabs().CloseAllTabs();
    mysql_close(bare);
    DropDatabase(database);
    return 0;
}
