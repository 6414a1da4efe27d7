// What a call by method name costs the engine's scheduler, next to the floor for the same
// ordering work: a std::priority_queue of (due time, sequence, pointer) entries, pushed,
// popped and called directly.
//
// Every benchmark handles kCalls calls per iteration, due at distinct delays in a shuffled
// order, and reports `per_call`: time per call over its whole life (scheduled, then fired
// or cancelled). The cancel benchmarks also report `cancel_ns`: the cancelling alone, per
// call. Unless told otherwise on the command line, every benchmark is repeated in random
// interleaving and only the aggregates are shown; a closing summary prints each engine
// median as a multiple of the baseline's median, with the target ratio.

#include <benchmark/benchmark.h>

#include <unistd.h>
#include "bench_main.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <queue>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/engine.h"

namespace {

constexpr int kCalls = 10'000;
constexpr double kTargetRatio = 3.0;
constexpr double kAfterAllDue = 10.0;  // seconds past now: every delay below is shorter

class Target : public vexo::Reflected<Target> {
  public:
    static void describe(vexo::TypeBuilder<Target>& t) {
        t.name("BenchSchedulerTarget")
            .method("Reload", &Target::Reload)
            .method("Fire", &Target::Fire);
    }
    // Out of line, so that the baseline really calls it too.
    [[gnu::noinline]] void Fire() { ++fired; }
    void Reload() {}
    int fired = 0;
};

// Distinct delays in (0, 1] s, in a fixed shuffled order, so that both queues do real
// ordering work rather than appending in due order.
const std::vector<float>& delays() {
    static const std::vector<float> d = [] {
        std::vector<float> out(kCalls);
        for (int i = 0; i < kCalls; ++i)
            out[size_t(i)] = float(i + 1) * (1.0f / kCalls);
        std::shuffle(out.begin(), out.end(), std::mt19937(12345));
        return out;
    }();
    return d;
}

struct Scene {
    vexo::Engine engine;
    std::vector<Target*> targets;  // one per call
    Target* holder = nullptr;      // one behaviour that holds every call

    Scene() {
        targets.reserve(kCalls);
        for (int i = 0; i < kCalls; ++i) {
            auto& object = engine.world().create_object("Target" + std::to_string(i));
            targets.push_back(&object.add_component<Target>());
        }
        holder = &engine.world().create_object("Holder").add_component<Target>();
        engine.step_frame();
        // Let the queue reach its working size once, outside any measurement.
        for (int i = 0; i < kCalls; ++i)
            targets[size_t(i)]->invoke("Fire", delays()[size_t(i)]);
        fire_all();
        reset_counts();
    }

    void fire_all() { engine.scheduler().run_due(engine.clock().time() + kAfterAllDue); }

    long long fired() const {
        long long sum = holder->fired;
        for (const Target* t : targets)
            sum += t->fired;
        return sum;
    }
    void reset_counts() {
        holder->fired = 0;
        for (Target* t : targets)
            t->fired = 0;
    }
};

Scene& scene() {
    static Scene s;
    return s;
}

void report_per_call(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * kCalls);
    state.counters["per_call"] = benchmark::Counter(
        kCalls, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void check_fired(benchmark::State& state, long long expected) {
    if (scene().fired() != expected)
        state.SkipWithError("a call fired too often or not at all");
    scene().reset_counts();
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// ---- Baseline ----------------------------------------------------------------------------

struct PlainEntry {
    double due;
    uint64_t sequence;
    Target* target;
};
struct Later {
    bool operator()(const PlainEntry& a, const PlainEntry& b) const {
        return a.due != b.due ? a.due > b.due : a.sequence > b.sequence;
    }
};

void BM_Sched_Baseline_PriorityQueue(benchmark::State& state) {
    Scene& s = scene();
    std::vector<PlainEntry> storage;
    storage.reserve(kCalls);
    std::priority_queue<PlainEntry, std::vector<PlainEntry>, Later> queue(Later{},
                                                                          std::move(storage));
    const std::vector<float>& d = delays();
    const double now = s.engine.clock().time();
    uint64_t sequence = 0;
    for (auto _ : state) {
        for (int i = 0; i < kCalls; ++i)
            queue.push({now + double(d[size_t(i)]), sequence++, s.targets[size_t(i)]});
        while (!queue.empty()) {
            PlainEntry e = queue.top();
            queue.pop();
            e.target->Fire();
        }
        benchmark::ClobberMemory();
    }
    check_fired(state, static_cast<long long>(state.iterations()) * kCalls);
    report_per_call(state);
}

// ---- Schedule and fire -------------------------------------------------------------------

void BM_Sched_Engine_InvokeAndFire(benchmark::State& state) {
    Scene& s = scene();
    const std::vector<float>& d = delays();
    for (auto _ : state) {
        for (int i = 0; i < kCalls; ++i)
            s.targets[size_t(i)]->invoke("Fire", d[size_t(i)]);
        s.fire_all();
        benchmark::ClobberMemory();
    }
    check_fired(state, static_cast<long long>(state.iterations()) * kCalls);
    report_per_call(state);
}

void BM_Sched_Engine_InvokeAndFire_OneBehaviour(benchmark::State& state) {
    Scene& s = scene();
    const std::vector<float>& d = delays();
    for (auto _ : state) {
        for (int i = 0; i < kCalls; ++i)
            s.holder->invoke("Fire", d[size_t(i)]);
        s.fire_all();
        benchmark::ClobberMemory();
    }
    check_fired(state, static_cast<long long>(state.iterations()) * kCalls);
    report_per_call(state);
}

// ---- Schedule and cancel -----------------------------------------------------------------
// Timed by hand: the cancelled entries the scheduler keeps are drained after each
// iteration, outside the measurement, so that every iteration starts from the same queue.

template <class Schedule, class Cancel>
void schedule_then_cancel(benchmark::State& state, Schedule&& schedule, Cancel&& cancel) {
    Scene& s = scene();
    double cancel_seconds = 0;
    bool still_pending = false;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        schedule();
        const auto cancel_start = std::chrono::steady_clock::now();
        cancel();
        cancel_seconds += seconds_since(cancel_start);
        state.SetIterationTime(seconds_since(start));
        still_pending = still_pending || s.holder->is_invoking() ||
                        std::any_of(s.targets.begin(), s.targets.end(),
                                    [](const Target* t) { return t->is_invoking(); });
        s.fire_all();
    }
    if (still_pending)
        state.SkipWithError("a call is still pending after cancelling");
    check_fired(state, 0);
    report_per_call(state);
    state.counters["cancel_ns"] =
        cancel_seconds * 1e9 / (static_cast<double>(state.iterations()) * kCalls);
}

void BM_Sched_Engine_InvokeAndCancel_EachBehaviour(benchmark::State& state) {
    Scene& s = scene();
    const std::vector<float>& d = delays();
    schedule_then_cancel(
        state,
        [&] {
            for (int i = 0; i < kCalls; ++i)
                s.targets[size_t(i)]->invoke("Fire", d[size_t(i)]);
        },
        [&] {
            for (Target* t : s.targets)
                t->cancel_invoke();
        });
}

void BM_Sched_Engine_InvokeAndCancel_OneBehaviour(benchmark::State& state) {
    Scene& s = scene();
    const std::vector<float>& d = delays();
    schedule_then_cancel(
        state,
        [&] {
            for (int i = 0; i < kCalls; ++i)
                s.holder->invoke("Fire", d[size_t(i)]);
        },
        [&] { s.holder->cancel_invoke(); });
}

BENCHMARK(BM_Sched_Baseline_PriorityQueue);
BENCHMARK(BM_Sched_Engine_InvokeAndFire);
BENCHMARK(BM_Sched_Engine_InvokeAndFire_OneBehaviour);
BENCHMARK(BM_Sched_Engine_InvokeAndCancel_EachBehaviour)->UseManualTime();
BENCHMARK(BM_Sched_Engine_InvokeAndCancel_OneBehaviour)->UseManualTime();

// Prints the usual table, then each engine figure as a multiple of the baseline.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    explicit RatioReporter(OutputOptions options) : ConsoleReporter(options) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            auto per_call = run.counters.find("per_call");
            if (per_call == run.counters.end())
                continue;
            const bool median = run.run_type == Run::RT_Aggregate;
            if (median && run.aggregate_name != "median")
                continue;
            Figure& f = figures_[run.run_name.function_name];
            if (median || !f.median) {
                auto cancel = run.counters.find("cancel_ns");
                f = {per_call->second.value * 1e9,
                     cancel == run.counters.end() ? -1.0 : cancel->second.value, median};
            }
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        auto baseline = figures_.find("BM_Sched_Baseline_PriorityQueue");
        if (baseline == figures_.end())
            return;
        const double base = baseline->second.ns;
        std::printf("\n%-46s %8.2f ns per call (%s)\n", "priority_queue push + pop + call", base,
                    baseline->second.median ? "median" : "single run");
        for (const auto& [name, f] : figures_) {
            if (name == baseline->first)
                continue;
            const double ratio = f.ns / base;
            std::printf("%-46s %8.2f ns per call = %6.3fx baseline (target <= %.0fx: %s)\n",
                        name.c_str(), f.ns, ratio, kTargetRatio,
                        ratio <= kTargetRatio ? "met" : "MISSED");
            if (f.cancel_ns >= 0)
                std::printf("%-46s %8.2f ns per call = %6.3fx baseline\n", "  of which cancelling",
                            f.cancel_ns, f.cancel_ns / base);
        }
        std::fflush(stdout);
    }

  private:
    struct Figure {
        double ns = 0;
        double cancel_ns = -1;
        bool median = false;
    };
    std::map<std::string, Figure> figures_;
};

}  // namespace

int main(int argc, char** argv) {
    return vexo::bench::run_benchmarks<RatioReporter>(argc, argv);
}
