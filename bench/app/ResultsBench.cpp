// Big results on the private server, a table of a million rows (five
// columns, about 100 bytes a row):
// - Browse in the real main frame (a new tab runs the SELECT), and the SELECT
//   executed in a query tab already open, each against a plain
//   mysql_use_result loop that keeps 200 rows: the peak resident memory each
//   process gains over its baseline (limit 1.5) and the wall time (limit
//   1.05). Both have a
//   connection open at the baseline and open one more for the rows, over TLS
//   where the server offers it, as the program does. Each measurement runs
//   in a fresh process of its own (this program again), ours and the loop
//   taking turns; the ratios are the medians of the pairs'. A third pair
//   runs the SELECT in a tab that has run a statement before, against the
//   loop on a connection open before the baseline: what the rows cost alone,
//   apart from making the tab, its thread and its connection.
// - Export of the table to CSV against `mariadb --batch --quick -e 'SELECT
//   ...' > file` (limit 1.2), taking turns the same way.
//
// Run through scripts/bench (it starts the server and sets the logins).

#include "bench/support/BareClient.h"
#include "bench/support/Median.h"
#include "app/MainFrame.h"
#include "app/TabOpener.h"
#include "config/XmlConfig.h"
#include "db/DBSession.h"
#include "db/ResultExport.h"
#include "sql/MainSQLView.h"
#include "sql/SQLQueryView.h"
#include "sql/ResultGrid.h"
#include "ui/CommandEvent.h"
#include "ui/TabManager.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <mysql.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const char* const kDatabase = "bench_results";
const char* const kSelect = "SELECT * FROM big";
constexpr int kRows = 1000000;
constexpr size_t kKept = 200;

// The table, made once for the server's data directory.
void MakeTable()
{
    MYSQL* mysql = ConnectBare(BenchLogin(""));
    RunBare(mysql, std::string("CREATE DATABASE IF NOT EXISTS ") + kDatabase);
    RunBare(mysql, std::string("USE ") + kDatabase);
    RunBare(mysql, "CREATE TABLE IF NOT EXISTS big (id INT PRIMARY KEY, name VARCHAR(40), amount DECIMAL(12,2),"
               " note VARCHAR(40), day DATE)");
    const std::string count = "SELECT COUNT(*) FROM big";
    mysql_real_query(mysql, count.data(), count.size());
    MYSQL_RES* result = mysql_store_result(mysql);
    const bool full = result && std::atoi(mysql_fetch_row(result)[0]) == kRows;
    mysql_free_result(result);
    if (!full) {
        RunBare(mysql, "TRUNCATE TABLE big");
        RunBare(mysql, "INSERT INTO big SELECT seq, CONCAT('customer name ', seq), seq * 0.25,"
                   " IF(seq % 11 = 0, 'a note, \"quoted\"', 'an ordinary note of some length'),"
                   " DATE_ADD('2024-01-01', INTERVAL seq % 365 DAY) FROM seq_1_to_1000000");
    }
    mysql_close(mysql);
}

// Resident memory now and its peak, in KiB.
long StatusKiB(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::atol(line.c_str() + std::strlen(field));
    return -1;
}

// From here on the peak is measured from the memory in use now.
long ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
    return StatusKiB("VmRSS:");
}

// --- the child processes: one measurement each, printed as "gained_kib seconds"

// Browse as the user gives it (a new tab runs the SELECT), the SELECT
// executed in a query tab already open and drawn, or in a tab that has run a
// statement before (its thread and connection made, its grid drawn).
int ChildOurs(int argc, char** argv, const std::string& mode)
{
    const bool browse = mode == "browse";
    QApplication application(argc, argv);
    CXmlConfig config;
    config.LoadFromText(CXmlConfig::DefaultContent);
    CDBSession session;
    if (!session.Connect(BenchLogin(kDatabase)))
        throw std::runtime_error(session.GetErrorText());
    session.SetDatabase(kDatabase);
    CMainFrame frame(config, session);
    // The frame asks for a login at its first turn; this one is made.
    QCoreApplication::removePostedEvents(&frame, CCommandEvent::EventType());
    frame.resize(1000, 700);
    frame.show();
    if (!browse)
        frame.Opener().OpenQuery(kSelect);
    if (mode == "used") {
        auto* used = dynamic_cast<CMainSQLView*>(frame.Tabs().ActiveView());
        used->Editor()->SetText("SELECT * FROM big LIMIT 300");
        used->OnExecute();
        QEventLoop warm;
        QObject::connect(used, &CMainSQLView::RunFinished, &warm, &QEventLoop::quit);
        warm.exec();
        used->Grid()->viewport()->repaint();
        used->Editor()->SetText(kSelect);
    }
    QCoreApplication::processEvents();

    const long baseline = ResetPeak();
    const auto start = std::chrono::steady_clock::now();
    if (browse)
        frame.Opener().OpenBrowse("big");
    auto* view = dynamic_cast<CMainSQLView*>(frame.Tabs().ActiveView());
    if (!browse)
        view->OnExecute();
    QEventLoop loop;
    QObject::connect(view, &CMainSQLView::RunFinished, &loop, &QEventLoop::quit);
    loop.exec();
    view->Grid()->viewport()->repaint();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (view->Grid()->model()->rowCount() != static_cast<int>(kKept))
        throw std::runtime_error("the grid does not show 200 rows");
    std::printf("%ld %.6f\n", StatusKiB("VmHWM:") - baseline, seconds);
    view->SetModified(false);
    frame.Tabs().CloseAllTabs();
    return 0;
}

// openBefore: the rows' connection too is open before the baseline, as a
// used tab's is.
int ChildPlain(int argc, char** argv, bool openBefore)
{
    // The same program with the same libraries loaded and, as ours has its
    // session, a connection open before the baseline, so the baselines compare.
    QApplication application(argc, argv);
    MYSQL* session = ConnectBare(BenchLogin(kDatabase));
    MYSQL* opened = openBefore ? ConnectBare(BenchLogin(kDatabase)) : nullptr;
    const long baseline = ResetPeak();
    const auto start = std::chrono::steady_clock::now();
    MYSQL* mysql = opened ? opened : ConnectBare(BenchLogin(kDatabase));
    if (mysql_real_query(mysql, kSelect, std::strlen(kSelect)) != 0)
        throw std::runtime_error(mysql_error(mysql));
    MYSQL_RES* result = mysql_use_result(mysql);
    const unsigned fields = mysql_num_fields(result);
    std::vector<std::vector<std::string>> kept;
    uint64_t count = 0;
    while (MYSQL_ROW row = mysql_fetch_row(result)) {
        if (kept.size() < kKept) {
            const unsigned long* lengths = mysql_fetch_lengths(result);
            std::vector<std::string>& cells = kept.emplace_back();
            for (unsigned i = 0; i < fields; ++i)
                cells.emplace_back(row[i] ? std::string(row[i], lengths[i]) : std::string());
        }
        ++count;
    }
    mysql_free_result(result);
    mysql_close(mysql);
    mysql_close(session);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (count != kRows)
        throw std::runtime_error("the loop did not count a million rows");
    std::printf("%ld %.6f\n", StatusKiB("VmHWM:") - baseline, seconds);
    return 0;
}

struct CChildFigures
{
    double kib = 0;
    double seconds = 0;
};

CChildFigures RunChild(const char* mode)
{
    const std::string command = "'" + std::string(program_invocation_name) + "' --child=" + mode;
    FILE* pipe = popen(command.c_str(), "r");
    CChildFigures figures;
    if (!pipe || std::fscanf(pipe, "%lf %lf", &figures.kib, &figures.seconds) != 2 || pclose(pipe) != 0)
        throw std::runtime_error(std::string("the child failed: ") + mode);
    return figures;
}

void SetPairCounters(benchmark::State& state, const std::vector<double>& ratios, const char* name)
{
    state.counters[name] = Median(ratios);
    state.counters[std::string(name) + "_min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters[std::string(name) + "_max"] = *std::max_element(ratios.begin(), ratios.end());
}

void BM_AgainstPlainLoop(benchmark::State& state, const char* mode)
{
    const char* plainMode = std::string(mode) == "used" ? "plain-open" : "plain";
    MakeTable();
    std::vector<double> memory, wall;
    double oursKib = 0, plainKib = 0, oursSeconds = 0, plainSeconds = 0;
    for (auto _ : state) {
        const bool oursFirst = memory.size() % 2 == 0;
        CChildFigures ours, plain;
        if (oursFirst) {
            ours = RunChild(mode);
            plain = RunChild(plainMode);
        } else {
            plain = RunChild(plainMode);
            ours = RunChild(mode);
        }
        memory.push_back(ours.kib / plain.kib);
        wall.push_back(ours.seconds / plain.seconds);
        oursKib += ours.kib, plainKib += plain.kib, oursSeconds += ours.seconds, plainSeconds += plain.seconds;
        state.SetIterationTime(ours.seconds + plain.seconds);
    }
    const auto runs = static_cast<double>(state.iterations());
    SetPairCounters(state, memory, "rss_ratio");
    SetPairCounters(state, wall, "wall_ratio");
    state.counters["ours_kib"] = oursKib / runs;
    state.counters["plain_kib"] = plainKib / runs;
    state.counters["ours_ms"] = oursSeconds * 1000 / runs;
    state.counters["plain_ms"] = plainSeconds * 1000 / runs;
}

void BM_ExportAgainstCommandLineClient(benchmark::State& state)
{
    MakeTable();
    char directory[] = "/tmp/tabulant-export-bench-XXXXXX";
    if (!mkdtemp(directory))
        throw std::runtime_error("no temporary directory");
    const std::string ours = std::string(directory) + "/ours.csv";
    const std::string theirs = std::string(directory) + "/theirs.tsv";
    const CConnectParams login = BenchLogin(kDatabase);
    setenv("MYSQL_PWD", login.password.c_str(), 1);
    const std::string client = "mariadb --no-defaults --batch --quick -h 127.0.0.1 -P " + std::to_string(login.port) +
                               " -u " + login.user + " " + kDatabase + " -e '" + kSelect + "' > " + theirs;
    std::vector<double> ratios;
    double oursSeconds = 0, theirSeconds = 0;
    for (auto _ : state) {
        const bool oursFirst = ratios.size() % 2 == 0;
        double pair[2] = {0, 0};
        for (int turn = 0; turn < 2; ++turn) {
            const bool isOurs = (turn == 0) == oursFirst;
            const auto start = std::chrono::steady_clock::now();
            if (isOurs) {
                CExportRequest request;
                request.login = login;
                request.statement = kSelect;
                request.path = ours;
                CResultExport job;
                const CExportOutcome outcome = job.Run(request);
                if (outcome.end != CExportOutcome::EEnd::Done || outcome.rows != kRows)
                    throw std::runtime_error("export: " + outcome.error);
            } else if (std::system(client.c_str()) != 0) {
                throw std::runtime_error("the command-line client failed");
            }
            pair[isOurs ? 0 : 1] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        ratios.push_back(pair[0] / pair[1]);
        oursSeconds += pair[0], theirSeconds += pair[1];
        state.SetIterationTime(pair[0] + pair[1]);
    }
    unsetenv("MYSQL_PWD");
    SetPairCounters(state, ratios, "ratio");
    const auto runs = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = oursSeconds * 1000 / runs;
    state.counters["client_ms"] = theirSeconds * 1000 / runs;
    std::remove(ours.c_str());
    std::remove(theirs.c_str());
    rmdir(directory);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--child=browse" || argument == "--child=execute" || argument == "--child=used")
            return ChildOurs(argc, argv, argument.substr(8));
        if (argument == "--child=plain" || argument == "--child=plain-open")
            return ChildPlain(argc, argv, argument == "--child=plain-open");
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("Browse 1M rows vs use_result loop", BM_AgainstPlainLoop, "browse")
        ->Iterations(9)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Execute in an open tab 1M rows vs use_result loop", BM_AgainstPlainLoop, "execute")
        ->Iterations(9)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Execute in a used tab 1M rows vs use_result loop on an open connection",
                                 BM_AgainstPlainLoop, "used")
        ->Iterations(9)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Export 1M rows CSV vs mariadb --batch", BM_ExportAgainstCommandLineClient)
        ->Iterations(9)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
