// How fast `vexo sim` plays its population: simulated players of 5 levels each, played
// from a fresh save through the menus as the command plays them, on one core (one
// process) and on every core (one forked process per core, each playing its share, as
// the command's worker processes do).
//
// Reports `players_per_second` and `sim_hours_per_wall_hour` (game hours played per hour
// of wall time). The summary prints both for one core and all cores, the scaling
// efficiency, and the time 10,000 players of 5 levels would take at the all-core rate.

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "app/sim/player_run.h"
#include "bench_main.h"

namespace {

constexpr int kLevels = 5;
constexpr int kPlayersPerCore = 6;
constexpr double kTargetSeconds = 600;  // 10,000 players of 5 levels in 10 minutes
constexpr int kPopulation = 10000;

vexo::sim::PreparedRun five_levels() {
    vexo::sim::RunSettings settings;
    settings.players = 1 << 20;
    settings.seed = 1;
    settings.levels = kLevels;
    settings.scenes_dir = VEXO_SOURCE_DIR "/scenes";
    settings.settings_path = VEXO_SOURCE_DIR "/config/settings.json";
    vexo::sim::PreparedRun run;
    const std::string error = vexo::sim::prepare_run(settings, run);
    if (!error.empty())
        std::fprintf(stderr, "bench_sim: %s\n", error.c_str());
    return run;
}

// Plays players first, first + step, ... below `end`; the game seconds they played.
double play_share(const vexo::sim::PreparedRun& run, int first, int step, int end) {
    double seconds = 0;
    for (int i = first; i < end; i += step)
        seconds += vexo::sim::play_player(run, i).game_seconds;
    return seconds;
}

void BM_SimPlayers(benchmark::State& state) {
    const int processes = int(state.range(0));
    const int players = kPlayersPerCore * processes;
    const vexo::sim::PreparedRun run = five_levels();
    double game_seconds = 0, wall_seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (processes == 1) {
            game_seconds = play_share(run, 0, 1, players);
        } else {
            // Each child reports its game seconds through a pipe.
            std::vector<std::pair<pid_t, int>> children;
            for (int p = 0; p < processes; ++p) {
                int fds[2];
                if (pipe(fds) != 0) {
                    state.SkipWithError("pipe failed");
                    return;
                }
                const pid_t pid = fork();
                if (pid == 0) {
                    close(fds[0]);
                    const double played = play_share(run, p, processes, players);
                    const ssize_t ignored = write(fds[1], &played, sizeof played);
                    (void)ignored;
                    _exit(0);
                }
                close(fds[1]);
                children.emplace_back(pid, fds[0]);
            }
            game_seconds = 0;
            for (auto [pid, fd] : children) {
                double played = 0;
                if (read(fd, &played, sizeof played) == ssize_t(sizeof played))
                    game_seconds += played;
                close(fd);
                waitpid(pid, nullptr, 0);
            }
        }
        wall_seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(wall_seconds);
    }
    state.counters["processes"] = processes;
    state.counters["players_per_second"] = double(players) / wall_seconds;
    state.counters["sim_hours_per_wall_hour"] = game_seconds / wall_seconds;
}

int all_cores() {
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

BENCHMARK(BM_SimPlayers)
    ->Arg(1)
    ->Arg(all_cores())
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kSecond);

class ThroughputReporter : public benchmark::ConsoleReporter {
  public:
    explicit ThroughputReporter(OutputOptions options) : ConsoleReporter(options) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Aggregate ||
                run.aggregate_name != "median")
                continue;
            const double processes = run.counters.at("processes").value;
            Rate& rate = processes == 1 ? one_ : all_;
            rate.processes = processes;
            rate.players = run.counters.at("players_per_second").value;
            rate.hours = run.counters.at("sim_hours_per_wall_hour").value;
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        if (one_.players > 0)
            std::printf("\n1 core: %.2f players/s, %.0f simulated hours per wall-clock hour\n",
                        one_.players, one_.hours);
        if (all_.players > 0) {
            std::printf("%.0f cores: %.2f players/s, %.0f simulated hours per wall-clock hour\n",
                        all_.processes, all_.players, all_.hours);
            if (one_.players > 0)
                std::printf("scaling efficiency: %.0f %%\n",
                            100 * all_.players / (one_.players * all_.processes));
            const double seconds = kPopulation / all_.players;
            std::printf(
                "10,000 players of 5 levels on %.0f cores: about %.0f s (target %.0f s): %s\n",
                all_.processes, seconds, kTargetSeconds,
                seconds <= kTargetSeconds ? "met" : "NOT met");
        }
        std::fflush(stdout);
    }

  private:
    struct Rate {
        double processes = 0;
        double players = 0;
        double hours = 0;
    };
    Rate one_, all_;
};

}  // namespace

int main(int argc, char** argv) {
    return vexo::bench::run_benchmarks<ThroughputReporter>(argc, argv);
}
