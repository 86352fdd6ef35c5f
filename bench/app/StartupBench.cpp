// Start-up to the first idle moment of the shown main window, on the offscreen
// platform: Tabulant's start-up against bare QMainWindow programs. All run as
// child processes of this same executable, so they load the same libraries,
// in triples that each draw their order. ratio: Tabulant over an empty
// QMainWindow; ratio_text: over a QMainWindow that shows one status text, so
// it starts the font system too, as every window that draws text does.
// Ratios are the medians of the triples' own, which a slow moment of the
// machine spoils for one triple only. Each child tells the moment it got
// idle, so what it takes to end (Tabulant's journal writer finishing its
// disk write, say) is not counted. Tabulant keeps its state database in a
// directory of this run's own, in the state a normal session leaves it.
// A second benchmark takes Tabulant to ready (the tabs kept open, the
// connect dialog that follows them shown and idle) with a big state (1,000,000 history
// entries and 50 tabs kept by a session that ended normally) against the
// empty state, in pairs that each draw their order (limit 1.3).

#include "app/MainFrame.h"
#include "bench/support/Median.h"
#include "journal/QueryHistory.h"
#include "journal/StateStore.h"
#include "journal/TabJournal.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QMainWindow>
#include <QStatusBar>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

const char kBareMode[] = "--child=bare";
const char kTextMode[] = "--child=text";
const char kFrameMode[] = "--child=tabulant";
// Tabulant to ready, with an empty state and with a big one.
const char kReadyMode[] = "--child=tabulant-ready";
const char kBigMode[] = "--child=tabulant-big";

// Where a child writes the moment it got idle (steady clock ticks).
constexpr int kIdleFd = 3;

// Ends the child at the first idle moment once its main window is shown.
void ExitAtFirstIdle(const QWidget* (*mainWindow)())
{
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                     [mainWindow] {
                         const QWidget* window = mainWindow();
                         if (!window || !window->isVisible())
                             return;
                         const auto idle = std::chrono::steady_clock::now().time_since_epoch().count();
                         const bool told = write(kIdleFd, &idle, sizeof idle) == sizeof idle;
                         std::_Exit(told ? 0 : 1);
                     });
}

const QMainWindow* g_bare = nullptr;

int RunChild(int argc, char** argv, const char* mode)
{
    QApplication application(argc, argv);
    const bool ready = std::strcmp(mode, kReadyMode) == 0 || std::strcmp(mode, kBigMode) == 0;
    if (std::strcmp(mode, kFrameMode) != 0 && !ready) {
        ExitAtFirstIdle([]() -> const QWidget* { return g_bare; });
        QMainWindow window;
        if (std::strcmp(mode, kTextMode) == 0)
            window.statusBar()->showMessage(QStringLiteral("Ready"));
        g_bare = &window;
        window.show();
        return application.exec();
    }
    if (ready) {
        // Ready: the tabs kept are open and the connect dialog, which follows
        // them, waits for a login.
        ExitAtFirstIdle([]() -> const QWidget* { return QApplication::activeModalWidget(); });
    } else {
        ExitAtFirstIdle([]() -> const QWidget* {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* frame = qobject_cast<CMainFrame*>(widget))
                    return frame;
            return nullptr;
        });
    }
    return RunTabulant();
}

std::string g_self;
// The children's XDG_STATE_HOME, and the state database a normal session leaves.
std::filesystem::path g_state;
std::filesystem::path g_closedState;
std::filesystem::path g_bigState;

// A child ends at its first idle moment, never normally, and would leave its
// database's log for the next one to read: each starts from a closed one.
void ResetState(const std::filesystem::path& state)
{
    const std::filesystem::path database = g_state / "tabulant" / "state.db";
    std::filesystem::create_directories(database.parent_path());
    std::filesystem::copy_file(state, database, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove(database.string() + "-wal");
    std::filesystem::remove(database.string() + "-shm");
}

// Runs one child to its end; the seconds from its start to its first idle moment.
double TimeChild(const char* mode)
{
    if (std::strcmp(mode, kFrameMode) == 0 || std::strcmp(mode, kReadyMode) == 0)
        ResetState(g_closedState);
    else if (std::strcmp(mode, kBigMode) == 0)
        ResetState(g_bigState);
    int idlePipe[2];
    if (pipe2(idlePipe, O_CLOEXEC) != 0)
        std::abort();
    char* args[] = {g_self.data(), const_cast<char*>(mode), nullptr};
    const auto start = std::chrono::steady_clock::now();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, idlePipe[1], kIdleFd);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, g_self.c_str(), &actions, nullptr, args, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(idlePipe[1]);
    if (spawned != 0)
        std::abort();
    int status = 0;
    waitpid(pid, &status, 0);
    std::chrono::steady_clock::rep idle = 0;
    const bool told = read(idlePipe[0], &idle, sizeof idle) == sizeof idle;
    close(idlePipe[0]);
    if (!told || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::abort();
    const std::chrono::duration<double> elapsed =
        std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(idle)) - start;
    return elapsed.count();
}

void BM_StartupToFirstIdle(benchmark::State& state)
{
    std::vector<double> bare, text, tabulant, ratio, ratioText;
    // Which child runs first, second or third changes its time: each triple
    // takes its own order.
    std::mt19937 random(18);
    std::array<const char*, 3> order = {kBareMode, kTextMode, kFrameMode};
    for (auto _ : state) {
        std::shuffle(order.begin(), order.end(), random);
        for (const char* mode : order) {
            std::vector<double>& times = mode == kBareMode ? bare : mode == kTextMode ? text : tabulant;
            times.push_back(TimeChild(mode));
        }
        ratio.push_back(tabulant.back() / bare.back());
        ratioText.push_back(tabulant.back() / text.back());
    }
    state.counters["bare_ms"] = 1000 * Median(bare);
    state.counters["text_ms"] = 1000 * Median(text);
    state.counters["tabulant_ms"] = 1000 * Median(tabulant);
    state.counters["ratio"] = Median(ratio);
    state.counters["ratio_text"] = Median(ratioText);
}
// Ten runs of thirty triples taken in turn, each run giving the medians of
// its times and of its triples' ratios; each run is shown, then their
// median and spread.
BENCHMARK(BM_StartupToFirstIdle)
    ->Iterations(30)
    ->Repetitions(10)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_StartupWithBigState(benchmark::State& state)
{
    std::vector<double> empty, big, ratio;
    std::mt19937 random(29);
    for (auto _ : state) {
        const bool bigFirst = random() % 2 == 0;
        const double first = TimeChild(bigFirst ? kBigMode : kReadyMode);
        const double second = TimeChild(bigFirst ? kReadyMode : kBigMode);
        empty.push_back(bigFirst ? second : first);
        big.push_back(bigFirst ? first : second);
        ratio.push_back(big.back() / empty.back());
    }
    state.counters["empty_ms"] = 1000 * Median(empty);
    state.counters["big_ms"] = 1000 * Median(big);
    state.counters["ratio"] = Median(ratio);
}
BENCHMARK(BM_StartupWithBigState)
    ->Iterations(15)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// What a long use leaves: 1,000,000 statements in the history and 50 query
// tabs kept by a session that ended normally.
bool MakeBigState(const std::filesystem::path& path)
{
    CStateStore store;
    if (!store.Open(path.string(), false))
        return false;
    CSqliteDb::CTransaction transaction(store.Db());
    CQueryHistory history(store.Db());
    const char* const tables[] = {"orders", "customers", "audit", "products", "invoice_lines"};
    for (int i = 0; i < 1000000; ++i) {
        CHistoryEntry entry;
        entry.atMs = 1'700'000'000'000 + i;
        entry.server = "127.0.0.1:3306";
        entry.database = "shop";
        entry.statement = "SELECT id, name, total FROM " + std::string(tables[i % 5]) + " WHERE id = " +
                          std::to_string(i) + " AND state = 'open' ORDER BY name;";
        entry.rows = i % 200;
        if (!history.Add(std::move(entry)))
            return false;
    }
    CTabJournal journal(store.Db());
    if (!journal.BeginSession("kept", CProcessIdentity{1, 1}, 1'700'000'000))
        return false;
    std::string text;
    while (text.size() < 4000)
        text += "SELECT name, COUNT(*) AS n FROM orders WHERE state = 'open' GROUP BY name;\n";
    for (int tab = 1; tab <= 50; ++tab) {
        CJournalTab row;
        row.tab = tab;
        row.position = tab - 1;
        row.caption = "SQL";
        row.text = "-- tab " + std::to_string(tab) + "\n" + text;
        row.differs = row.modified = true;
        if (!journal.WriteTab("kept", row, 1'700'000'000))
            return false;
    }
    return transaction.Commit() && journal.EndSession("kept", true);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && (std::strcmp(argv[1], kBareMode) == 0 || std::strcmp(argv[1], kTextMode) == 0 ||
                      std::strcmp(argv[1], kFrameMode) == 0 || std::strcmp(argv[1], kReadyMode) == 0 ||
                      std::strcmp(argv[1], kBigMode) == 0))
        return RunChild(argc, argv, argv[1]);

    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return 1;
    g_self.assign(self, static_cast<size_t>(length));

    char directory[] = "/tmp/tabulant-startup-XXXXXX";
    if (!mkdtemp(directory))
        return 1;
    g_state = std::filesystem::path(directory) / "state";
    g_closedState = std::filesystem::path(directory) / "closed" / "state.db";
    setenv("XDG_STATE_HOME", g_state.c_str(), 1);
    {
        // Made and closed: what a session that ended normally leaves.
        CStateStore store;
        if (!store.Open(g_closedState.string(), false))
            return 1;
    }
    g_bigState = std::filesystem::path(directory) / "big" / "state.db";
    if (!MakeBigState(g_bigState))
        return 1;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(directory);
    return 0;
}
