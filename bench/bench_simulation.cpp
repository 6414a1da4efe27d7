// How fast the game runs headless: one minute of game time of a busy level (the gameplay
// scene with every enemy active, the traffic driving and the autopilot fighting), timed
// from the first frame to the last. Scene loading is outside the timing.
//
// Reports `game_per_wall`: seconds of game time per second of wall time, the factor by
// which a headless run outpaces real time. At the end a summary prints the median factor
// with the target.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/autopilot/autopilot.h"
#include "bench_main.h"
#include "game_host.h"
#include "gameplay/game_manager.h"
#include "gameplay/saved_keys.h"
#include "platform/engine/engine.h"

namespace {

constexpr double kGameSeconds = 60;
constexpr double kTargetFactor = 1000;

// A level past the first, so that play starts at once instead of after the intro.
constexpr int kBusyLevel = 4;

void BM_SimulateBusyLevel(benchmark::State& state) {
    const uint64_t seed = 1;
    double frames_run = 0;
    for (auto _ : state) {
        std::string error;
        auto host = vexo::bench::game_host_in_play(kBusyLevel, seed, error);
        if (!host) {
            state.SkipWithError(error.c_str());
            return;
        }
        vexo::Engine& engine = host->engine();
        vexo::autopilot::Autopilot pilot(engine, {seed, 0});
        const auto frames = uint64_t(kGameSeconds / engine.frame_time());
        const auto start = std::chrono::steady_clock::now();
        for (uint64_t f = 0; f < frames; ++f) {
            pilot.tick();
            engine.step_frame();
        }
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        frames_run += double(frames);
        // What the minute held, to see that it was a fight: the score on the HUD (100 a
        // kill) and the fire presses.
        const vexo::Game_Manager* game = vexo::Game_Manager::instance.get();
        state.counters["score"] = game ? double(game->S_Counter) : 0.0;
        state.counters["shots"] = double(pilot.summary().shots());
    }
    state.counters["game_per_wall"] =
        benchmark::Counter(frames_run * (1.0 / 60.0), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SimulateBusyLevel)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

class FactorReporter : public benchmark::ConsoleReporter {
  public:
    explicit FactorReporter(OutputOptions options) : ConsoleReporter(options) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const bool median = run.run_type == Run::RT_Aggregate;
            if (median && run.aggregate_name != "median")
                continue;
            auto factor = run.counters.find("game_per_wall");
            if (factor != run.counters.end() && (median || !median_))
                factor_ = factor->second.value, median_ = median;
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        if (factor_ > 0)
            std::printf("\nheadless play: %.0fx real time%s (target %.0fx): %s\n", factor_,
                        median_ ? " (median)" : "", kTargetFactor,
                        factor_ >= kTargetFactor ? "met" : "NOT met");
        std::fflush(stdout);
    }

  private:
    double factor_ = 0;
    bool median_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    return vexo::bench::run_benchmarks<FactorReporter>(argc, argv);
}
