// How fast the game runs headless: one minute of game time of a busy level (the gameplay
// scene with every enemy active, the traffic driving and the autopilot fighting), timed
// from the first frame to the last. Scene loading is outside the timing.
//
// Reports `game_per_wall`: seconds of game time per second of wall time, the factor by
// which a headless run outpaces real time. At the end a summary prints the median factor
// with the target.
//
// CrowdedLevel plays the same level built from the gameplay scene with 10 and 100 times
// its enemy robots and traffic cars (targets 2,000x and 300x real time).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/autopilot/autopilot.h"
#include "bench_main.h"
#include "game_host.h"
#include "gameplay/game_manager.h"
#include "gameplay/saved_keys.h"
#include "platform/engine/engine.h"
#include "platform/scene_data/json_file.h"

namespace {

using vexo::scene_json::Json;

using vexo::bench::thread_seconds;

constexpr double kGameSeconds = 60;
constexpr double kTargetFactor = 1000;

// A level past the first, so that play starts at once instead of after the intro.
constexpr int kBusyLevel = 4;

// ---- The gameplay scene with `factor` times its enemies and traffic ----
//
// Every enemy robot and traffic car of the scene gets factor - 1 copies at its own place,
// its ids (and the references to them inside it) renamed, and the copies join the lists
// that name the originals: the game manager's and the spawner's. They start where the
// originals do, on the same few spawn points and loops, so the crowd stands close.

void collect_ids(const Json& j, std::set<std::string>& ids) {
    if (j.is_object()) {
        if (auto id = j.find("id"); id != j.end() && id->is_string())
            ids.insert(id->get<std::string>());
        for (const auto& [key, value] : j.items())
            collect_ids(value, ids);
    } else if (j.is_array()) {
        for (const Json& item : j)
            collect_ids(item, ids);
    }
}

void rename_ids(Json& j, const std::set<std::string>& ids, const std::string& suffix) {
    if (j.is_object()) {
        for (const char* key : {"id", "ref"})
            if (auto it = j.find(key);
                it != j.end() && it->is_string() && ids.count(it->get<std::string>()))
                *it = it->get<std::string>() + suffix;
        for (auto& [key, value] : j.items())
            rename_ids(value, ids, suffix);
    } else if (j.is_array()) {
        for (Json& item : j)
            rename_ids(item, ids, suffix);
    }
}

// Adds, after each item of any list that refers to one of `originals`, the same item for
// each of its copies.
void extend_lists(Json& j, const std::set<std::string>& originals, int factor) {
    if (j.is_object()) {
        for (auto& [key, value] : j.items())
            extend_lists(value, originals, factor);
    } else if (j.is_array()) {
        Json out = Json::array();
        for (Json& item : j) {
            extend_lists(item, originals, factor);
            out.push_back(item);
            auto ref = item.is_object() ? item.find("ref") : item.end();
            if (ref == item.end() || !ref->is_string() || !originals.count(ref->get<std::string>()))
                continue;
            for (int k = 1; k < factor; ++k) {
                Json copy = item;
                copy["ref"] = ref->get<std::string>() + "_x" + std::to_string(k);
                out.push_back(copy);
            }
        }
        j = std::move(out);
    }
}

Json* find_root(Json& doc, const std::string& name) {
    for (Json& o : doc["objects"])
        if (o["name"] == name)
            return &o;
    return nullptr;
}

void multiply_children(Json& doc, const std::string& root_name, const std::string& child_prefix,
                       int factor) {
    Json* root = find_root(doc, root_name);
    if (!root)
        return;
    Json& children = (*root)["children"];
    Json out = children;  // the originals first, so that they keep their list indices
    std::set<std::string> originals;
    for (const Json& child : children) {
        if (child["name"].get<std::string>().rfind(child_prefix, 0) != 0)
            continue;
        if (child.contains("id"))
            originals.insert(child["id"].get<std::string>());
        std::set<std::string> ids;
        collect_ids(child, ids);
        for (int k = 1; k < factor; ++k) {
            Json copy = child;
            const std::string suffix = "_x" + std::to_string(k);
            rename_ids(copy, ids, suffix);
            copy["name"] = child["name"].get<std::string>() + suffix;
            // A car's list index is the next free one.
            for (Json& c : copy["components"])
                if (c["type"] == "TrafficVehicle")
                    c["fields"]["index"] = -1;
            out.push_back(copy);
        }
    }
    children = std::move(out);
    if (!originals.empty())
        extend_lists(doc, originals, factor);
}

// A scenes folder like the repository's with the crowded gameplay scene; "" on failure.
std::string crowded_scenes(int factor, std::string& error) {
    namespace fs = std::filesystem;
    const fs::path from = VEXO_SOURCE_DIR "/scenes";
    const fs::path to = fs::temp_directory_path() / ("vexo_bench_crowd_" + std::to_string(factor));
    std::error_code ec;
    fs::create_directories(to, ec);
    for (const auto& entry : fs::directory_iterator(from, ec))
        if (entry.path().filename() != "GamePlay.json")
            fs::copy_file(entry.path(), to / entry.path().filename(),
                          fs::copy_options::overwrite_existing, ec);
    std::ifstream in(from / "GamePlay.json");
    Json doc = Json::parse(in, nullptr, false);
    if (doc.is_discarded()) {
        error = "cannot read scenes/GamePlay.json";
        return "";
    }
    multiply_children(doc, "Enemy_All", "EnemyRobot_", factor);
    multiply_children(doc, "Traffic", "TrafficCar_", factor);
    std::ofstream out(to / "GamePlay.json");
    out << doc.dump();
    if (!out) {
        error = "cannot write " + (to / "GamePlay.json").string();
        return "";
    }
    return to.string();
}

// Plays kGameSeconds with the autopilot and sets the iteration's time to the wall clock's;
// adds the thread's processor time to `cpu_seconds`. Returns the frames played.
uint64_t play_timed(benchmark::State& state, vexo::Engine& engine,
                    vexo::autopilot::Autopilot& pilot, double& cpu_seconds) {
    const auto frames = uint64_t(kGameSeconds / engine.frame_time());
    const auto start = std::chrono::steady_clock::now();
    const double cpu_start = thread_seconds();
    for (uint64_t f = 0; f < frames; ++f) {
        pilot.tick();
        engine.step_frame();
    }
    cpu_seconds += thread_seconds() - cpu_start;
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    return frames;
}

// The factors by which the frames played outpace real time, by the wall clock and by the
// thread's processor time.
void report_game_rates(benchmark::State& state, double frames_run, double cpu_seconds) {
    state.counters["game_per_wall"] =
        benchmark::Counter(frames_run * (1.0 / 60.0), benchmark::Counter::kIsRate);
    state.counters["game_per_cpu"] = cpu_seconds > 0 ? frames_run / 60.0 / cpu_seconds : 0.0;
}

void BM_SimulateCrowdedLevel(benchmark::State& state) {
    const int factor = int(state.range(0));
    const uint64_t seed = 1;
    std::string error;
    const std::string scenes = crowded_scenes(factor, error);
    if (scenes.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    double frames_run = 0;
    double cpu_seconds = 0;
    for (auto _ : state) {
        vexo::HostOptions options;
        options.scenes_dir = scenes;
        options.settings_path = VEXO_SOURCE_DIR "/config/settings.json";
        options.log_to_stdout = false;
        options.seed = seed;
        auto host = vexo::game_in_scene(options, "GamePlay", kBusyLevel, error);
        if (!host) {
            state.SkipWithError(error.c_str());
            return;
        }
        vexo::Engine& engine = host->engine();
        vexo::autopilot::Autopilot pilot(engine, {seed, 0});
        frames_run += double(play_timed(state, engine, pilot, cpu_seconds));
        state.counters["objects"] = double(engine.world().object_count());
    }
    report_game_rates(state, frames_run, cpu_seconds);
}
BENCHMARK(BM_SimulateCrowdedLevel)
    ->Arg(10)
    ->Arg(100)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_SimulateBusyLevel(benchmark::State& state) {
    const uint64_t seed = 1;
    double frames_run = 0;
    double cpu_seconds = 0;
    for (auto _ : state) {
        std::string error;
        auto host = vexo::bench::game_host_in_play(kBusyLevel, seed, error);
        if (!host) {
            state.SkipWithError(error.c_str());
            return;
        }
        vexo::Engine& engine = host->engine();
        vexo::autopilot::Autopilot pilot(engine, {seed, 0});
        frames_run += double(play_timed(state, engine, pilot, cpu_seconds));
        // What the minute held, to see that it was a fight: the score on the HUD (100 a
        // kill) and the fire presses.
        const vexo::Game_Manager* game = vexo::Game_Manager::instance.get();
        state.counters["score"] = game ? double(game->S_Counter) : 0.0;
        state.counters["shots"] = double(pilot.summary().shots());
    }
    report_game_rates(state, frames_run, cpu_seconds);
}
BENCHMARK(BM_SimulateBusyLevel)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// Loading the gameplay scene again, as Next and Restart do: the old level unloaded and
// the new one built and brought to life (the first load of the run is outside the timing).
void BM_ReloadGamePlay(benchmark::State& state) {
    std::string error;
    auto host = vexo::bench::game_host_in_play(kBusyLevel, 1, error);
    if (!host) {
        state.SkipWithError(error.c_str());
        return;
    }
    vexo::Engine& engine = host->engine();
    for (auto _ : state) {
        error = engine.scenes().load_now("GamePlay");
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    state.counters["objects"] = double(engine.world().object_count());
}
BENCHMARK(BM_ReloadGamePlay)->Unit(benchmark::kMillisecond);

// The target for each benchmark: the busy level, and the crowds of 10x and 100x.
double target_for(const std::string& name) {
    if (name.find("CrowdedLevel/100") != std::string::npos)
        return 300;
    if (name.find("CrowdedLevel/10") != std::string::npos)
        return 2000;
    return kTargetFactor;
}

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
            auto cpu = run.counters.find("game_per_cpu");
            if (factor == run.counters.end() || cpu == run.counters.end())
                continue;
            Figure& f = figures_[run.run_name.function_name + "/" + run.run_name.args];
            if (median || !f.median)
                f = {factor->second.value, cpu->second.value, median};
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n");
        for (const auto& [name, f] : figures_) {
            const double target = target_for(name);
            std::printf("%-28s %6.0fx real time%s (target %.0fx): %s; %.0fx by processor time\n",
                        name.c_str(), f.factor, f.median ? " (median)" : "", target,
                        f.factor >= target ? "met" : "NOT met", f.cpu_factor);
        }
        std::fflush(stdout);
    }

  private:
    struct Figure {
        double factor = 0;
        double cpu_factor = 0;
        bool median = false;
    };
    std::map<std::string, Figure> figures_;
};

}  // namespace

int main(int argc, char** argv) {
    return vexo::bench::run_benchmarks<FactorReporter>(argc, argv);
}
