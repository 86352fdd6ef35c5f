// Script execution against the private server: ExecuteScript against a bare
// client-library loop over the same statements and against the command-line
// client; and the splitter's throughput on a large script.
//
// Run through scripts/bench (it starts the server and sets the logins).

#include "bench/support/BareClient.h"
#include "bench/support/Median.h"
#include "db/DBSession.h"
#include "db/ScriptRunner.h"
#include "db/StatementSplitter.h"

#include <benchmark/benchmark.h>
#include <mysql.h>

#include <algorithm>
#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Each database benchmark lets the program's runner and a reference do the same inserts in turns
// close together, adds up the seconds of each side and stores their quotient as the "ratio"
// counter, while the splitter is timed alone on a generated text. The reporter gathers those
// counters from every repetition, and main prints their medians once all runs have ended. The
// database and its table t must exist before the benchmarks run, because each database benchmark
// opens its own connections to them and empties the table itself. Preparation and emptying stay
// outside the timed spans.
const char* const kDatabase = "bench_db";

// The script through the program's runner with batching on, as a query tab runs it.
void RunBatched(CDBSession& session)
{
    std::string status;
    CQueryResult result;
    CScriptRunner runner(session);
    // The plain-loop benchmark creates its runners without this call, so its figures are for
    // statements sent one at a time.
    runner.SetBatching(true);
    if (!runner.ExecuteScript(InsertScript(), status, result))
        throw std::runtime_error(status);
}

// "ratio" is ours over the other; the times are per run of the whole script.
void SetRatioCounters(benchmark::State& state, double oursSeconds, double otherSeconds, int runsPerIteration)
{
    // The seconds are sums over all iterations, so the times must be divided by the number of
    // script runs: 3 s over 2 iterations of 2 runs each gives 750 ms. The ratio needs no division,
    // as both sides run equally often.
    const double runs = static_cast<double>(state.iterations()) * runsPerIteration;
    state.counters["ratio"] = oursSeconds / otherSeconds;
    state.counters["ours_ms"] = oursSeconds * 1000 / runs;
    state.counters["other_ms"] = otherSeconds * 1000 / runs;
}

// The load of a shared machine changes within seconds, so ours and the plain
// loop alternate on slices of the script (A B, then B A), each slice 500
// statements; the slices together are the whole script. The table is emptied
// before each iteration only.
void BM_AgainstPlainLoop(benchmark::State& state)
{
    constexpr int kSlices = 20;
    CDBSession session;
    const CConnectParams login = BenchLogin(kDatabase);
    if (!session.Connect(login))
        throw std::runtime_error(session.GetErrorText());
    MYSQL* admin = ConnectBare(BenchLogin(kDatabase));
    MYSQL* mysql = ConnectBare(BenchLogin(kDatabase));
    std::vector<std::string> slices(kSlices);
    std::vector<std::vector<std::string>> statements(kSlices);
    const std::vector<std::string> all = SplitStatements(InsertScript());
    for (size_t i = 0; i < all.size(); ++i) {
        // The integer division maps statement numbers evenly to slices: of 10,000 statements,
        // number 499 gives 9980 / 10000 = 0 and number 500 gives slice 1. The runner gets a slice
        // as one text and the loop gets the same statements already split, so the loop's time
        // holds no splitting.
        slices[i * kSlices / all.size()] += all[i] + "\r\n";
        statements[i * kSlices / all.size()].push_back(all[i]);
    }
    double oursSeconds = 0;
    double otherSeconds = 0;
    for (auto _ : state) {
        // This runs before any clock starts, so emptying the table counts for neither side.
        RunBare(admin, "TRUNCATE TABLE t");
        double iteration = 0;
        for (int slice = 0; slice < kSlices; ++slice) {
            for (int turn = 0; turn < 2; ++turn) {
                // Slice 0 has ours first and the loop second; in slice 1 turn 0 compares true with
                // false, so the loop goes first. With an even number of slices each side leads
                // equally often.
                const bool isOurs = (turn == 0) == (slice % 2 == 0);
                const auto start = std::chrono::steady_clock::now();
                if (isOurs) {
                    std::string status;
                    CQueryResult result;
                    if (!CScriptRunner(session).ExecuteScript(slices[slice], status, result))
                        throw std::runtime_error(status);
                } else {
                    for (const std::string& statement : statements[slice]) {
                        if (mysql_real_query(mysql, statement.data(), statement.size()) != 0)
                            throw std::runtime_error(mysql_error(mysql));
                        // An INSERT yields no result set and gives null here. A statement that
                        // does return rows must have them fetched and freed before the connection
                        // accepts the next query.
                        if (MYSQL_RES* result = mysql_store_result(mysql))
                            mysql_free_result(result);
                    }
                }
                const double seconds =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                (isOurs ? oursSeconds : otherSeconds) += seconds;
                iteration += seconds;
            }
        }
        // The reported time of an iteration is both sides together, without the TRUNCATE; the
        // separate times are only in the counters.
        state.SetIterationTime(iteration);
    }
    SetRatioCounters(state, oursSeconds, otherSeconds, 1);
    mysql_close(mysql);
    mysql_close(admin);
}

// The client starts a process per run, so it takes whole-script turns,
// ordered ours, client, client, ours, on an emptied table each.
void BM_AgainstCommandLineClient(benchmark::State& state)
{
    CDBSession session;
    const CConnectParams login = BenchLogin(kDatabase);
    if (!session.Connect(login))
        throw std::runtime_error(session.GetErrorText());
    MYSQL* admin = ConnectBare(BenchLogin(kDatabase));
    // The process id keeps two runs on one machine from writing the same file.
    const std::string file = "/tmp/bench_db_" + std::to_string(getpid()) + ".sql";
    // The temporary stream is closed at the end of this statement, so the script is completely
    // written before the client first reads it.
    std::ofstream(file, std::ios::binary) << InsertScript();
    // The client accepts --no-defaults only as its first option; it keeps the machine's option
    // files from changing the run. The numeric host makes it connect over TCP to the given port,
    // where "localhost" would select the Unix socket. The redirection needs the shell that
    // std::system starts.
    const std::string command = "mariadb --no-defaults --batch --host=127.0.0.1 --port=" +
                                std::to_string(login.port) + " --user=" + login.user +
                                " --password=" + login.password + " " + kDatabase + " < " + file;
    double oursSeconds = 0;
    double otherSeconds = 0;
    for (auto _ : state) {
        double iteration = 0;
        for (int turn = 0; turn < 4; ++turn) {
            RunBare(admin, "TRUNCATE TABLE t");
            // Ours takes positions 0 and 3, the client 1 and 2. Both sum to 3, so a load that
            // rises or falls steadily weighs on both alike.
            const bool isOurs = turn == 0 || turn == 3;
            const auto start = std::chrono::steady_clock::now();
            if (isOurs) {
                RunBatched(session);
            } else if (std::system(command.c_str()) != 0) {
                // A nonzero status covers both a client that could not be started and one that
                // stopped at a failing statement.
                throw std::runtime_error("mariadb failed");
            }
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            (isOurs ? oursSeconds : otherSeconds) += seconds;
            iteration += seconds;
        }
        state.SetIterationTime(iteration);
    }
    // Each side ran the whole script twice per iteration, hence the 2.
    SetRatioCounters(state, oursSeconds, otherSeconds, 2);
    std::remove(file.c_str());
    mysql_close(admin);
}

// The limit for the script: all its statements in one packet, their answers
// read in turn, on a connection that takes several statements in one query.
// Ours, batching, takes turns with it (A B, then B A) on an emptied table.
void BM_BatchedAgainstOnePacket(benchmark::State& state)
{
    CDBSession session;
    const CConnectParams login = BenchLogin(kDatabase);
    if (!session.Connect(login))
        throw std::runtime_error(session.GetErrorText());
    MYSQL* admin = ConnectBare(BenchLogin(kDatabase));
    MYSQL* packet = ConnectBare(BenchLogin(kDatabase));
    // Without this option the server rejects a query text that holds more than one statement.
    if (mysql_set_server_option(packet, MYSQL_OPTION_MULTI_STATEMENTS_ON) != 0)
        throw std::runtime_error(mysql_error(packet));
    double oursSeconds = 0;
    double otherSeconds = 0;
    int turn = 0;
    for (auto _ : state) {
        double iteration = 0;
        for (int run = 0; run < 2; ++run) {
            RunBare(admin, "TRUNCATE TABLE t");
            // The counter runs on across iterations: turns 0 and 1 give ours, then the packet;
            // turns 2 and 3 give the packet, then ours. Two iterations therefore hold each order
            // once.
            const bool isOurs = (run == 0) == (turn++ % 4 < 2);
            const auto start = std::chrono::steady_clock::now();
            if (isOurs) {
                RunBatched(session);
            } else {
                const std::string& script = InsertScript();
                if (mysql_real_query(packet, script.data(), script.size()) != 0)
                    throw std::runtime_error(mysql_error(packet));
                // The first answer is ready after the query, so it is read before asking for the
                // next. All answers must be taken, or the connection stays out of step for later
                // queries.
                do {
                    if (MYSQL_RES* result = mysql_store_result(packet))
                        mysql_free_result(result);
                } while (mysql_next_result(packet) == 0);
                // mysql_next_result returns -1 after the last answer and a positive value on an
                // error, and both end the loop. Only the error number tells a finished script from
                // one that failed midway.
                if (mysql_errno(packet))
                    throw std::runtime_error(mysql_error(packet));
            }
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            (isOurs ? oursSeconds : otherSeconds) += seconds;
            iteration += seconds;
        }
        state.SetIterationTime(iteration);
    }
    SetRatioCounters(state, oursSeconds, otherSeconds, 1);
    mysql_close(packet);
    mysql_close(admin);
}

// About 10 MB of what scripts hold: mostly inserts with quoted text, some
// comments and queries, routines with bodies, a DELIMITER section.
const std::string& LargeScript()
{
    // The text is built once, on the first call, and then shared. BM_Split makes that call ahead
    // of its timed loop.
    static const std::string script = [] {
        std::string text;
        // The size is tested only between blocks, so the text ends with a whole block and slightly
        // exceeds 10 MB.
        for (int i = 0; text.size() < 10 * 1000 * 1000; ++i) {
            const std::string n = std::to_string(i);
            text += "-- block " + n + "\r\n";
            // The values hold semicolons inside single and double quotes, and quotes escaped both
            // by doubling and by a backslash, so a search for the next semicolon would cut them
            // wrongly.
            for (int row = 0; row < 8; ++row)
                text += "INSERT INTO t (id, v, w) VALUES (" + n + ", 'it''s; \\'quoted\\' text', \"x;y\"), (" +
                        std::to_string(row) + ", 'plain text of a row', NULL);\r\n";
            // More semicolons that end nothing stand in a backquoted name and a comment, and
            // "5--1" is arithmetic, since "--" opens a comment only before whitespace. The
            // procedure has semicolons in its body without a DELIMITER change, and the END of its
            // CASE and IF does not close that body.
            text += "SELECT a, `b;c` /* ; */ FROM t WHERE v = 'a' AND w > 5--1\r\n;\r\n"
                    "CREATE PROCEDURE p" + n + "(n INT)\r\nBEGIN\r\n  IF n > 1 THEN\r\n"
                    "    SELECT CASE WHEN n THEN 1 ELSE 2 END;\r\n  END IF;\r\nEND;\r\n"
                    "DELIMITER //\r\nCREATE FUNCTION f" + n + "() RETURNS INT RETURN 1//\r\nDELIMITER ;\r\n";
        }
        return text;
    }();
    return script;
}

void BM_Split(benchmark::State& state)
{
    const std::string& script = LargeScript();
    size_t statements = 0;
    for (auto _ : state) {
        // A new splitter per iteration starts again at the beginning of the text.
        CStatementSplitter splitter(script);
        std::string_view statement;
        std::string error;
        while (splitter.Next({}, statement, error) == CStatementSplitter::EStep::Statement)
            ++statements;
        benchmark::DoNotOptimize(statements);
    }
    // The total over all iterations is what the library turns into the "bytes_per_second" counter
    // that main reads.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * script.size()));
}

// UseManualTime takes the values given to SetIterationTime. Every repetition calls the function
// anew, with fresh connections and sums, and so adds one ratio to the medians.
BENCHMARK(BM_AgainstPlainLoop)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3)->Repetitions(9);
BENCHMARK(BM_BatchedAgainstOnePacket)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2)->Repetitions(9);
BENCHMARK(BM_AgainstCommandLineClient)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2)->Repetitions(5);
BENCHMARK(BM_Split)->Unit(benchmark::kMillisecond)->Repetitions(5);

// Keeps the counters of every repetition for the summary printed at the end.
class CCountersReporter : public benchmark::ConsoleReporter
{
public:
    // Keyed by function name, then counter name, with one value per repetition.
    std::map<std::string, std::map<std::string, std::vector<double>>> counters;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            // With repetitions the library also reports aggregates such as mean and median; taken
            // in, they would be counted as further samples.
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            // function_name leaves out the suffixes for iterations and repetitions, so main can
            // look up the plain names.
            for (const auto& [name, counter] : run.counters)
                counters[run.run_name.function_name][name].push_back(counter);
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    MYSQL* admin = ConnectToFreshDatabase(kDatabase);
    RunBare(admin, std::string("CREATE TABLE ") + kDatabase +
                   ".t (id INT AUTO_INCREMENT PRIMARY KEY, v VARCHAR(40)) ENGINE=InnoDB");

    CCountersReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    auto median = [&](const char* benchmark, const char* counter) {
        return Median(reporter.counters[benchmark][counter]);
    };
    auto spread = [&](const char* benchmark) {
        const std::vector<double>& ratios = reporter.counters[benchmark]["ratio"];
        const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
        char text[64];
        // A benchmark left out by a command-line filter has no ratios; low and high are then end
        // iterators that must not be read, and 0 is printed.
        std::snprintf(text, sizeof text, "repetitions %.3f to %.3f", ratios.empty() ? 0 : *low,
                      ratios.empty() ? 0 : *high);
        return std::string(text);
    };
    std::printf("\nExecuteScript of %d single-row INSERTs (%.1f MB), medians of the repetitions:\n", kScriptInserts,
                InsertScript().size() / 1e6);
    // The ratio is the median of the repetitions' ratios, not the quotient of the median times.
    // For 100/100, 110/90 and 120/110 ms it is 1.091, while the median times give 110/100 = 1.100.
    std::printf("  one at a time, against a plain mysql_real_query loop: ratio %.3f (%s; median times %.0f ms, %.0f ms;"
                " limit 1.05)\n",
                median("BM_AgainstPlainLoop", "ratio"), spread("BM_AgainstPlainLoop").c_str(),
                median("BM_AgainstPlainLoop", "ours_ms"), median("BM_AgainstPlainLoop", "other_ms"));
    std::printf("  batched, against the whole script in one packet: ratio %.3f (%s; median times %.0f ms, %.0f ms;"
                " limit 1.5)\n",
                median("BM_BatchedAgainstOnePacket", "ratio"), spread("BM_BatchedAgainstOnePacket").c_str(),
                median("BM_BatchedAgainstOnePacket", "ours_ms"), median("BM_BatchedAgainstOnePacket", "other_ms"));
    std::printf("  batched, against mariadb --batch < file: ratio %.3f (%s; median times %.0f ms, %.0f ms)\n",
                median("BM_AgainstCommandLineClient", "ratio"), spread("BM_AgainstCommandLineClient").c_str(),
                median("BM_AgainstCommandLineClient", "ours_ms"), median("BM_AgainstCommandLineClient", "other_ms"));
    std::printf("Splitting a %.1f MB script: %.0f MB/s (median; at least 200)\n", LargeScript().size() / 1e6,
                median("BM_Split", "bytes_per_second") / 1e6);

    RunBare(admin, std::string("DROP DATABASE ") + kDatabase);
    mysql_close(admin);
    benchmark::Shutdown();
    return 0;
}
