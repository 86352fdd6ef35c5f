// Script execution against the private server: ExecuteScript against a bare
// client-library loop over the same statements and against the command-line
// client; and the splitter's throughput on a large script.
//
// Run through scripts/bench (it starts the server and sets the logins).

#include "db/DBSession.h"
#include "db/StatementSplitter.h"

#include <benchmark/benchmark.h>
#include <mysql.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kInserts = 10000;
const char* const kDatabase = "bench_db";

std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    if (!value)
        throw std::runtime_error(std::string(name) + " is not set: run through scripts/bench");
    return value;
}

struct Login
{
    std::string user = Env("TABULANT_TEST_ADMIN_USER");
    std::string password = Env("TABULANT_TEST_ADMIN_PASSWORD");
    uint16_t port = static_cast<uint16_t>(std::stoi(Env("TABULANT_TEST_PORT")));
};

const Login& TheLogin()
{
    static const Login login;
    return login;
}

MYSQL* Connect(const char* database)
{
    const Login& login = TheLogin();
    MYSQL* mysql = mysql_init(nullptr);
    if (!mysql_real_connect(mysql, "127.0.0.1", login.user.c_str(), login.password.c_str(), database,
                            login.port, nullptr, CLIENT_MULTI_RESULTS))
        throw std::runtime_error(std::string("connect: ") + mysql_error(mysql));
    return mysql;
}

void Run(MYSQL* mysql, const std::string& sql)
{
    if (mysql_real_query(mysql, sql.data(), sql.size()) != 0)
        throw std::runtime_error(std::string(mysql_error(mysql)) + ": " + sql);
    if (MYSQL_RES* result = mysql_store_result(mysql))
        mysql_free_result(result);
}

const std::string& InsertScript()
{
    static const std::string script = [] {
        std::string text;
        for (int i = 0; i < kInserts; ++i)
            text += "INSERT INTO t (v) VALUES ('row " + std::to_string(i) + "; of the script');\r\n";
        return text;
    }();
    return script;
}

// A fresh empty table before each measured run.
void EmptyTable(MYSQL* mysql) { Run(mysql, "TRUNCATE TABLE t"); }

void BM_ExecuteScript(benchmark::State& state)
{
    MYSQL* admin = Connect(kDatabase);
    CDBSession session;
    const Login& login = TheLogin();
    if (!session.Connect(login.user, login.password, kDatabase, "127.0.0.1", login.port))
        throw std::runtime_error(session.GetErrorText());
    for (auto _ : state) {
        state.PauseTiming();
        EmptyTable(admin);
        std::string status;
        std::vector<std::string> columns, rows;
        state.ResumeTiming();
        if (!session.ExecuteScript(InsertScript(), status, columns, rows))
            state.SkipWithError(status.c_str());
    }
    mysql_close(admin);
}

void BM_PlainLoop(benchmark::State& state)
{
    MYSQL* admin = Connect(kDatabase);
    MYSQL* mysql = Connect(kDatabase);
    const std::vector<std::string> statements = SplitStatements(InsertScript());
    for (auto _ : state) {
        state.PauseTiming();
        EmptyTable(admin);
        state.ResumeTiming();
        for (const std::string& statement : statements) {
            if (mysql_real_query(mysql, statement.data(), statement.size()) != 0) {
                state.SkipWithError(mysql_error(mysql));
                break;
            }
            if (MYSQL_RES* result = mysql_store_result(mysql))
                mysql_free_result(result);
        }
    }
    mysql_close(mysql);
    mysql_close(admin);
}

void BM_CommandLineClient(benchmark::State& state)
{
    MYSQL* admin = Connect(kDatabase);
    const std::string file = "/tmp/bench_db_" + std::to_string(getpid()) + ".sql";
    std::ofstream(file, std::ios::binary) << InsertScript();
    const Login& login = TheLogin();
    const std::string command = "mariadb --no-defaults --batch --host=127.0.0.1 --port=" +
                                std::to_string(login.port) + " --user=" + login.user +
                                " --password=" + login.password + " " + kDatabase + " < " + file;
    for (auto _ : state) {
        state.PauseTiming();
        EmptyTable(admin);
        state.ResumeTiming();
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("mariadb failed");
    }
    std::remove(file.c_str());
    mysql_close(admin);
}

// About 10 MB of what scripts hold: mostly inserts with quoted text, some
// comments and queries, routines with bodies, a DELIMITER section.
const std::string& LargeScript()
{
    static const std::string script = [] {
        std::string text;
        for (int i = 0; text.size() < 10 * 1000 * 1000; ++i) {
            const std::string n = std::to_string(i);
            text += "-- block " + n + "\r\n";
            for (int row = 0; row < 8; ++row)
                text += "INSERT INTO t (id, v, w) VALUES (" + n + ", 'it''s; \\'quoted\\' text', \"x;y\"), (" +
                        std::to_string(row) + ", 'plain text of a row', NULL);\r\n";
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
        CStatementSplitter splitter(script);
        std::string_view statement;
        std::string error;
        while (splitter.Next({}, statement, error) == CStatementSplitter::EStep::Statement)
            ++statements;
        benchmark::DoNotOptimize(statements);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * script.size()));
}

// The three runs against the server take turns (random interleaving), so
// that a slow moment of the server or the machine does not fall on one alone.
BENCHMARK(BM_ExecuteScript)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(15);
BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(15);
BENCHMARK(BM_CommandLineClient)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(15);
BENCHMARK(BM_Split)->Unit(benchmark::kMillisecond)->Repetitions(5);

// Keeps the times of every repetition for the ratios printed at the end.
class CTimesReporter : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, std::vector<double>> times;       // seconds per iteration
    std::map<std::string, std::vector<double>> throughputs; // bytes per second

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            const std::string name = run.run_name.function_name;
            times[name].push_back(run.real_accumulated_time / static_cast<double>(run.iterations));
            if (const auto bytes = run.counters.find("bytes_per_second"); bytes != run.counters.end())
                throughputs[name].push_back(bytes->second);
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double Min(const std::vector<double>& values)
{
    return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    MYSQL* admin = Connect(nullptr);
    Run(admin, std::string("DROP DATABASE IF EXISTS ") + kDatabase);
    Run(admin, std::string("CREATE DATABASE ") + kDatabase);
    Run(admin, std::string("CREATE TABLE ") + kDatabase +
                   ".t (id INT AUTO_INCREMENT PRIMARY KEY, v VARCHAR(40)) ENGINE=InnoDB");

    CTimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    auto& times = reporter.times;
    const double splitRate = Median(reporter.throughputs["BM_Split"]) / 1e6;
    std::printf("\nExecuteScript of %d single-row INSERTs (%.1f MB), %zu turns each:\n", kInserts,
                InsertScript().size() / 1e6, times["BM_ExecuteScript"].size());
    for (const char* other : {"BM_PlainLoop", "BM_CommandLineClient"}) {
        const double median = Median(times["BM_ExecuteScript"]) / Median(times[other]);
        const double best = Min(times["BM_ExecuteScript"]) / Min(times[other]);
        std::printf("  against %-22s ratio of medians %.3f, of best turns %.3f\n", other, median, best);
    }
    std::printf("  (limits: plain loop 1.05; mariadb --batch 1.00)\n");
    std::printf("Splitting a %.1f MB script: %.0f MB/s (median; at least 200)\n", LargeScript().size() / 1e6,
                splitRate);

    Run(admin, std::string("DROP DATABASE ") + kDatabase);
    mysql_close(admin);
    benchmark::Shutdown();
    return 0;
}
