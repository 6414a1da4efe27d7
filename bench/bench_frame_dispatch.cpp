// What it costs the engine to call a per-frame hook on many behaviours, next to the floor
// for the same work: a plain loop of virtual calls over the very same objects.
//
// All benchmarks here share one world of kBehaviours started behaviours, so the engine
// and the bare loop walk the same memory. Each reports `per_call`: time per behaviour
// hook call. Unless told otherwise on the command line, every benchmark is repeated in
// random interleaving, so that a slow spell of the machine hits all of them alike, and
// only the aggregates are shown. At the end a summary prints each engine median as a
// multiple of the bare loop's median, with the target ratio.

#include <benchmark/benchmark.h>

#include <unistd.h>
#include "bench_main.h"

#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/engine.h"

namespace {

constexpr int kBehaviours = 10'000;
constexpr double kTargetRatio = 1.5;

// A behaviour with the cheapest possible frame hook.
class Counter : public vexo::Reflected<Counter> {
  public:
    static void describe(vexo::TypeBuilder<Counter>& t) { t.name("BenchFrameCounter"); }
    void update() override { ++frames; }
    int frames = 0;
};

struct Scene {
    vexo::Engine engine;
    std::vector<Counter*> counters;
    std::vector<vexo::Component*> bare;  // the same objects, for the plain virtual loop

    Scene() {
        counters.reserve(kBehaviours);
        for (int i = 0; i < kBehaviours; ++i) {
            auto& object = engine.world().create_object("Counter" + std::to_string(i));
            counters.push_back(&object.add_component<Counter>());
        }
        engine.step_frame();  // first-frame step: from now on every hook is live
        bare.assign(counters.begin(), counters.end());
    }

    long long total_frames() const {
        long long sum = 0;
        for (const Counter* c : counters)
            sum += c->frames;
        return sum;
    }
};

Scene& scene() {
    static Scene s;
    return s;
}

void report_per_call(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * kBehaviours);
    state.counters["per_call"] = benchmark::Counter(
        kBehaviours, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Every behaviour must have been called exactly once per iteration, or the figure lies.
void check_calls(benchmark::State& state, long long before) {
    const long long expected = before + static_cast<long long>(state.iterations()) * kBehaviours;
    if (scene().total_frames() != expected)
        state.SkipWithError("hook call count is off");
}

// Out of line, as World::run_update is, so that neither loop is merged into the
// benchmark's own loop.
[[gnu::noinline]] void bare_virtual_loop(const std::vector<vexo::Component*>& items) {
    for (vexo::Component* c : items)
        c->update();
}

void BM_Dispatch_BareVirtualLoop(benchmark::State& state) {
    Scene& s = scene();
    const long long before = s.total_frames();
    for (auto _ : state) {
        bare_virtual_loop(s.bare);
        benchmark::ClobberMemory();
    }
    check_calls(state, before);
    report_per_call(state);
}

void BM_Dispatch_EngineRunUpdate(benchmark::State& state) {
    Scene& s = scene();
    const long long before = s.total_frames();
    for (auto _ : state) {
        s.engine.world().run_update();
        benchmark::ClobberMemory();
    }
    check_calls(state, before);
    report_per_call(state);
}

// The whole frame loop, for context: time, starts, physics steps, scheduled calls, the
// main-thread queue and destruction around the same update pass.
void BM_Dispatch_EngineStepFrame(benchmark::State& state) {
    Scene& s = scene();
    const long long before = s.total_frames();
    for (auto _ : state) {
        s.engine.step_frame();
        benchmark::ClobberMemory();
    }
    check_calls(state, before);
    report_per_call(state);
}

BENCHMARK(BM_Dispatch_BareVirtualLoop);
BENCHMARK(BM_Dispatch_EngineRunUpdate);
BENCHMARK(BM_Dispatch_EngineStepFrame);

// Prints the usual table, then each engine figure as a multiple of the bare loop.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    explicit RatioReporter(OutputOptions options) : ConsoleReporter(options) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            auto it = run.counters.find("per_call");
            if (it == run.counters.end())
                continue;
            const bool median = run.run_type == Run::RT_Aggregate;
            if (median && run.aggregate_name != "median")
                continue;
            Figure& f = figures_[run.run_name.function_name];
            if (median || !f.median)
                f = {it->second.value * 1e9, median};
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        auto bare = figures_.find("BM_Dispatch_BareVirtualLoop");
        if (bare == figures_.end())
            return;
        const double base = bare->second.ns;
        std::printf("\n%-30s %8.3f ns per call (%s)\n", "bare virtual loop", base,
                    bare->second.median ? "median" : "single run");
        for (const char* name : {"BM_Dispatch_EngineRunUpdate", "BM_Dispatch_EngineStepFrame"}) {
            auto it = figures_.find(name);
            if (it == figures_.end())
                continue;
            const double ratio = it->second.ns / base;
            std::printf("%-30s %8.3f ns per call = %6.3fx bare loop (target <= %.1fx: %s)\n", name,
                        it->second.ns, ratio, kTargetRatio,
                        ratio <= kTargetRatio ? "met" : "MISSED");
        }
        std::fflush(stdout);
    }

  private:
    struct Figure {
        double ns = 0;
        bool median = false;
    };
    std::map<std::string, Figure> figures_;
};

}  // namespace

int main(int argc, char** argv) {
    return vexo::bench::run_benchmarks<RatioReporter>(argc, argv);
}
