// One column of a 1,000,000-row InnoDB table changed through the table
// designer (the table read, the script built with its counts, the script
// run) against the same ALTER TABLE written by hand and run by the
// command-line client. Each turn widens the column and narrows it back, so
// the server copies the table twice; turns go ours, client, client, ours.

#include "bench/support/BareClient.h"
#include "bench/support/Median.h"
#include "db/DBSession.h"
#include "db/ScriptRunner.h"
#include "db/TableDescription.h"
#include "editors/TableDefinition.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Times two routes to the same pair of column changes on one shared table. main builds and fills
// the table over its own connection before the benchmark runs, and drops the database afterwards.
// Each repetition opens a session, alternates designer turns with client processes, and appends
// its results to the global vectors. main then prints medians from those vectors, so it must read
// them after the benchmarks have run.
constexpr const char* kDatabase = "bench_designer";
constexpr int kRows = 1000000;

// One entry per repetition: the ratio, then milliseconds per turn for the designer and for the
// client.
std::vector<double> g_ratios, g_ours, g_other;

// The designer's script for qty as the type, run on the session.
void DesignerTurn(CDBSession& session, const char* type)
{
    STableDescription description;
    std::string error;
    if (ReadTableDescription(session, "t", description, error) != ETableRead::Read)
        throw std::runtime_error(error);
    TableDefinition table;
    table.existingName = "t";
    table.Load(description);
    // Index 2 is qty because main creates the columns in the order id, name, qty.
    FieldInfo qty = table.fields[2];
    qty.type = type;
    table.ReplaceField(2, qty);
    // The counting queries run on the same session while the script is built, so their cost is
    // part of the designer's time.
    const RowCounter counter = [&session](const std::string& sql, uint64_t& count, std::string& reason) {
        return CountRows(session, sql, count, reason);
    };
    const BuildOutcome built = table.BuildScript("t", counter);
    if (!built.script)
        throw std::runtime_error("no script");
    CScriptRunner runner(session);
    std::string status;
    CQueryResult result;
    if (!runner.ExecuteScript(*built.script, status, result))
        throw std::runtime_error(status);
}

void BM_DesignerAgainstCommandLineClient(benchmark::State& state)
{
    CDBSession session;
    const CConnectParams login = BenchLogin(kDatabase);
    if (!session.Connect(login))
        throw std::runtime_error(session.GetErrorText());
    session.SetDatabase(kDatabase);
    const std::string client = "mariadb --no-defaults --batch --host=127.0.0.1 --port=" + std::to_string(login.port) +
                               " --user=" + login.user + " --password=" + login.password + " " + kDatabase + " -e ";
    // The single quotes are for the shell that std::system starts: they keep the whole statement
    // as one argument to -e.
    const std::string widen = client + "'ALTER TABLE t MODIFY COLUMN qty bigint(20) DEFAULT NULL'";
    const std::string narrow = client + "'ALTER TABLE t MODIFY COLUMN qty int(11) DEFAULT NULL'";
    double ours = 0, other = 0;
    for (auto _ : state) {
        double iteration = 0;
        for (int turn = 0; turn < 4; ++turn) {
            // Turns 0 and 3 against 1 and 2: both sides have the same average position, so a
            // steady drift in server speed cancels out of the ratio.
            const bool isOurs = turn == 0 || turn == 3;
            const auto start = std::chrono::steady_clock::now();
            if (isOurs) {
                DesignerTurn(session, "bigint(20)");
                // The table is read again here, so this script is built from the bigint column the
                // previous call left.
                DesignerTurn(session, "int(11)");
            } else if (std::system(widen.c_str()) != 0 || std::system(narrow.c_str()) != 0) {
                throw std::runtime_error("mariadb failed");
            }
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            (isOurs ? ours : other) += seconds;
            iteration += seconds;
        }
        state.SetIterationTime(iteration);
    }
    state.counters["ratio"] = ours / other;
    g_ratios.push_back(ours / other);
    // Each iteration holds two turns per side, hence the 2.0: 8 seconds over one iteration gives
    // 4000 ms per turn.
    g_ours.push_back(ours * 1000 / (2.0 * static_cast<double>(state.iterations())));
    g_other.push_back(other * 1000 / (2.0 * static_cast<double>(state.iterations())));
}

BENCHMARK(BM_DesignerAgainstCommandLineClient)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    MYSQL* admin = ConnectToFreshDatabase(kDatabase);
    RunBare(admin, std::string("CREATE TABLE ") + kDatabase +
                       ".t (id INT NOT NULL AUTO_INCREMENT PRIMARY KEY, name VARCHAR(20), qty INT) ENGINE=InnoDB");
    // The rows come from MariaDB's sequence engine. qty stays within 0 to 999, so narrowing back
    // to int loses nothing.
    RunBare(admin, std::string("INSERT INTO ") + kDatabase + ".t (name, qty) SELECT CONCAT('n', seq), seq MOD 1000"
                       " FROM " + kDatabase + ".seq_1_to_" + std::to_string(kRows));
    benchmark::RunSpecifiedBenchmarks();
    RunBare(admin, std::string("DROP DATABASE ") + kDatabase);
    mysql_close(admin);
    // The ratio is the median of the repetitions' own ratios, so it can differ from the quotient
    // of the two printed times. The limit is only printed; the exit code does not depend on it.
    std::printf("\nOne column of a %d-row InnoDB table widened and narrowed back, the designer's scripts against the"
                " same ALTER TABLE by the mariadb client: ratio %.3f (median of %zu repetitions; median times"
                " %.0f ms, %.0f ms per turn; limit 1.05)\n",
                kRows, Median(g_ratios), g_ratios.size(), Median(g_ours), Median(g_other));
    return 0;
}
