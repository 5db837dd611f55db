/*
 * Measures saving, loading and DOT writing of rings from MakeRing wholly in memory, with strings
 * and string streams in place of files, and reports throughput from the bytes of text handled.
 */
#include "machines.h"

#include <benchmark/benchmark.h>

#include <sstream>

namespace
{

void BM_Save10000States(benchmark::State& run)
{
    const std::unique_ptr<cStateMachine> machine = MakeRing(10000);
    std::size_t bytes = 0;
    for (auto _ : run)
    {
        std::ostringstream out;
        machine->Save(out);
        // str() copies the whole text, so that copy is timed along with Save.
        bytes += out.str().size();
        benchmark::DoNotOptimize(bytes);
    }
    run.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

void BM_Load10000States(benchmark::State& run)
{
    std::ostringstream out;
    // The temporary ring is destroyed at the end of this statement; only its text is kept for the
    // loop.
    MakeRing(10000)->Save(out);
    const std::string text = out.str();
    for (auto _ : run)
    {
        std::istringstream in(text);
        // A new machine on each pass, so building and destroying it count in the time.
        cStateMachine machine;
        if (!machine.Load(in))
            run.SkipWithError("the machine did not load");
        benchmark::DoNotOptimize(machine.GetStates().data());
    }
    run.SetBytesProcessed(static_cast<std::int64_t>(run.iterations()) * static_cast<std::int64_t>(text.size()));
}

void BM_WriteDot1000States(benchmark::State& run)
{
    const std::unique_ptr<cStateMachine> machine = MakeRing(1000);
    machine->Reset();
    std::size_t bytes = 0;
    for (auto _ : run)
    {
        std::string dot;
        machine->WriteDot(dot);
        bytes += dot.size();
        benchmark::DoNotOptimize(dot.data());
    }
    run.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

} // namespace

BENCHMARK(BM_Save10000States)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load10000States)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteDot1000States)->Unit(benchmark::kMicrosecond);
