// The splitter on compound statements that never close (CREATE PROCEDURE
// ... BEGIN without END), against the same statements closed by END: each
// open one is split the plain way at its first ';', and the whole script
// must still take time in proportion to its length.
//
//   bench_splitter            (scripts/bench bench_splitter)

#include "db/StatementSplitter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

enum class EShape { Closed, Open, OpenWithParenthesis };

std::string Script(int statements, EShape shape)
{
    std::string text;
    for (int i = 0; i < statements; ++i)
        text += "CREATE PROCEDURE p" + std::to_string(i) + "() BEGIN SELECT " +
                (shape == EShape::OpenWithParenthesis ? "(" : "") + std::to_string(i) +
                (shape == EShape::Closed ? "; END;\r\n" : ";\r\n");
    return text;
}

void Split(benchmark::State& state, EShape shape)
{
    const int count = static_cast<int>(state.range(0));
    const std::string script = Script(count, shape);
    const size_t expected = static_cast<size_t>(count);
    for (auto _ : state) {
        const std::vector<std::string> statements = SplitStatements(script);
        if (statements.size() != expected)
            state.SkipWithError("wrong number of statements");
        benchmark::DoNotOptimize(statements.data());
    }
    state.counters["statements"] = count;
}

void BM_Balanced(benchmark::State& state) { Split(state, EShape::Closed); }
void BM_Unbalanced(benchmark::State& state) { Split(state, EShape::Open); }
// Each leaves a parenthesis open as well.
void BM_UnbalancedParenthesis(benchmark::State& state) { Split(state, EShape::OpenWithParenthesis); }

BENCHMARK(BM_Balanced)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_Unbalanced)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_UnbalancedParenthesis)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Repetitions(5);

// Keeps the median time of each benchmark's repetitions for the ratios
// printed at the end.
class CMediansReporter : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> medians; // by benchmark name, in milliseconds

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[run.run_name.function_name + "/" + run.run_name.args] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    CMediansReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto median = [&](const char* name) { return reporter.medians[name]; };
    const double balanced = median("BM_Balanced/20000");
    const double open10k = median("BM_Unbalanced/10000");
    const double open20k = median("BM_Unbalanced/20000");
    const double paren10k = median("BM_UnbalancedParenthesis/10000");
    const double paren20k = median("BM_UnbalancedParenthesis/20000");
    std::printf("\n20,000 CREATE PROCEDURE ... BEGIN statements, medians of 5 repetitions:\n");
    std::printf("  without END against with END:   ratio %.2f (%.1f ms, %.1f ms)\n", open20k / balanced, open20k,
                balanced);
    std::printf("  20,000 without END against 10,000: ratio %.2f (linear 2, quadratic 4)\n", open20k / open10k);
    std::printf("  with a parenthesis left open too, against with END: ratio %.2f (%.1f ms); 20,000 against "
                "10,000: ratio %.2f\n",
                paren20k / balanced, paren20k, paren20k / paren10k);
    benchmark::Shutdown();
    return 0;
}
