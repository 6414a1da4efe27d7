// The engine's side of the comparison with Godot 3 (bench/godot/compare.sh): a whole
// frame of the engine with N behaviours whose update does nothing, for N = 0 (the empty
// frame), 1,000, 10,000 and 100,000, timed per frame; the script subtracts the empty
// frame and divides by N, as it does for Godot's nodes.

#include <benchmark/benchmark.h>

#include <memory>

#include "bench_main.h"
#include "platform/engine/engine.h"

namespace {

class EmptyUpdate : public vexo::Reflected<EmptyUpdate> {
  public:
    static void describe(vexo::TypeBuilder<EmptyUpdate>& t) { t.name("BenchEmptyUpdate"); }
    void update() override {}
};

void BM_FrameWithBehaviours(benchmark::State& state) {
    auto engine = std::make_unique<vexo::Engine>();
    const auto count = int(state.range(0));
    for (int i = 0; i < count; ++i)
        engine->world().create_object("Node").add_component<EmptyUpdate>();
    engine->run_frames(30);  // started, lists compacted
    for (auto _ : state)
        engine->step_frame();
    state.counters["behaviours"] = count;
}
BENCHMARK(BM_FrameWithBehaviours)
    ->Arg(0)
    ->Arg(1'000)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kNanosecond);

}  // namespace

int main(int argc, char** argv) {
    return vexo::bench::run_benchmarks<benchmark::ConsoleReporter>(argc, argv);
}
