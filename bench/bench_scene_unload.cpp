// What unloading a scene of many root objects costs, and how it grows with their count:
// the loader makes every object of a scene file a root, and leaving the scene destroys
// them all. `BigO` in the output should read N, not N^2.

#include <benchmark/benchmark.h>

#include <string>

#include "bench_main.h"
#include "platform/engine/engine.h"

namespace {

// Updates, so that every root also sits in the frame loop's lists.
class Ticker : public vexo::Reflected<Ticker> {
  public:
    static void describe(vexo::TypeBuilder<Ticker>& t) { t.name("BenchUnloadTicker"); }
    void update() override { ++ticks; }
    int ticks = 0;
};

// Another scene's roots stay around, before and after the ones that go.
void BM_UnloadSceneOfManyRoots(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        vexo::Engine engine;
        vexo::World& world = engine.world();
        world.create_object("Kept before");
        const uint32_t scene = world.begin_scene();
        for (int i = 0; i < count; ++i)
            world.create_object("Root " + std::to_string(i)).add_component<Ticker>();
        world.begin_scene();
        world.create_object("Kept after");
        state.ResumeTiming();
        world.unload_scene(scene);
        benchmark::DoNotOptimize(world.roots().size());
    }
    state.SetComplexityN(count);
}
BENCHMARK(BM_UnloadSceneOfManyRoots)
    ->RangeMultiplier(4)
    ->Range(10'000, 640'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// The same roots destroyed as the engine goes away (the scene checker does this for
// every file it loads).
void BM_UnloadEverything(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<vexo::Engine>();
        for (int i = 0; i < count; ++i)
            engine->world().create_object("Root " + std::to_string(i)).add_component<Ticker>();
        state.ResumeTiming();
        engine.reset();
    }
    state.SetComplexityN(count);
}
BENCHMARK(BM_UnloadEverything)
    ->RangeMultiplier(4)
    ->Range(10'000, 640'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace

int main(int argc, char** argv) {
    return vexo::bench::run_benchmarks<benchmark::ConsoleReporter>(argc, argv);
}
