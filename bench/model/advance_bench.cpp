/*
 * Times one Advance per pass on rings of 2 and 100 states, so the two results show how the cost of
 * a step changes with ring size.
 */
#include "machines.h"

#include <benchmark/benchmark.h>

namespace
{

void Advance(benchmark::State& run, int states)
{
    const std::unique_ptr<cStateMachine> machine = MakeRing(states);
    // Once only, before the timing: each timed step carries on from the last.
    machine->Reset();
    for (auto _ : run)
    {
        machine->Advance();
        benchmark::DoNotOptimize(machine->GetCurrentState().get());
    }
    run.SetItemsProcessed(run.iterations());
    run.SetLabel("items = steps");
}

void BM_AdvanceTwoStates(benchmark::State& run)
{
    Advance(run, 2);
}

void BM_AdvanceRingOf100(benchmark::State& run)
{
    Advance(run, 100);
}

} // namespace

BENCHMARK(BM_AdvanceTwoStates);
BENCHMARK(BM_AdvanceRingOf100);
