// What one physics step costs as a city scene grows: static buildings (boxes) and moving
// bodies (balls on the ground: traffic, robots, debris) on one ground slab. Two families:
//   City:        always the same 2 km by 2 km, so more colliders also means more crowding;
//   SameDensity: the area grows with the count (10,000 colliders on 2 km by 2 km), so
//                each collider has as many neighbours at every size.
// Each benchmark times PhysicsWorld::physics_step alone and reports `per_collider`, the
// step's time divided by the number of colliders. At the end a summary prints, for each
// doubling of the collider count, how many times longer the step took: 2 means the
// step's cost grows linearly with the scene.
//
// The queries are timed too, on the largest scene: they look at every collider.
//
// `--growth_rounds=N` measures SameDensity's growth another way, instead of the
// benchmarks: in each of N rounds every size is stepped in turn, and each doubling's ratio
// is taken within the round, from two sizes timed seconds apart. On a machine shared with
// other work, whose speed drifts over minutes, that ratio is steadier than one between
// the medians of two separate benchmarks. It prints each ratio's median and range, and
// takes no other arguments.
//
// GamePlay steps the physics of the game's own gameplay scene, loaded from scenes/ by the
// host the game runs on and played for a few seconds first, so that the forms, robots,
// traffic, coins and pickups are where play puts them. It needs the game's libraries and
// the source folder (VEXO_SOURCE_DIR), and is left out of a build that does not give them.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench_main.h"
#ifdef VEXO_SOURCE_DIR
#include "game_host.h"
#endif
#include "platform/engine/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

namespace {

constexpr float kCitySize = 2000;     // metres along x and z
constexpr int kCityCount = 10'000;    // colliders on kCitySize for SameDensity
constexpr double kStep = 0.02;        // the engine's fixed step
constexpr double kStaticShare = 0.3;  // buildings among the colliders
constexpr int kCounts[] = {1'000, 2'000, 5'000, 10'000, 20'000};
// SameDensity goes on to a city fifty times as large.
constexpr int kLargeCounts[] = {50'000, 100'000};
// The growths the summaries print: the doublings, then ten times.
constexpr std::pair<int, int> kGrowths[] = {{1'000, 2'000},    {5'000, 10'000}, {10'000, 20'000},
                                            {50'000, 100'000}, {1'000, 10'000}, {10'000, 100'000}};

// The same scene every run.
class Lcg {
  public:
    explicit Lcg(uint64_t seed) : state_(seed) {}
    float uniform(float lo, float hi) {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return lo + (hi - lo) * float(state_ >> 40) / float(1ull << 24);
    }

  private:
    uint64_t state_;
};

struct City {
    vexo::Engine engine;
    vexo::PhysicsWorld& physics = engine.service<vexo::PhysicsWorld>();
    int colliders = 0;

    City(int count, float size) {
        vexo::World& world = engine.world();
        vexo::GameObject& ground = world.create_object("Ground");
        ground.set_position({0, -1, 0});
        ground.add_component<vexo::BoxCollider>().size = {size + 100, 2, size + 100};
        Lcg rng{uint64_t(count)};
        const int buildings = int(count * kStaticShare);
        const float half = size / 2;
        for (int i = 1; i < buildings; ++i) {
            vexo::GameObject& b = world.create_object("Building");
            float height = rng.uniform(6, 60);
            b.set_position({rng.uniform(-half, half), height / 2, rng.uniform(-half, half)});
            b.set_rotation(vexo::Quat::euler(0, rng.uniform(0, 90), 0));
            b.add_component<vexo::BoxCollider>().size = {rng.uniform(8, 30), height,
                                                         rng.uniform(8, 30)};
        }
        for (int i = buildings; i < count; ++i) {
            vexo::GameObject& m = world.create_object("Mover");
            float radius = rng.uniform(0.3f, 1.5f);
            m.set_position({rng.uniform(-half, half), radius, rng.uniform(-half, half)});
            m.add_component<vexo::SphereCollider>().radius = radius;
            auto& body = m.add_component<vexo::Rigidbody>();
            body.velocity = {rng.uniform(-15, 15), 0, rng.uniform(-15, 15)};
            body.drag = 0;
        }
        colliders = int(physics.collider_count());
        for (int i = 0; i < 50; ++i)
            physics.physics_step(kStep);  // settled, buffers grown
    }
};

float same_density_size(int count) {
    return kCitySize * std::sqrt(float(count) / kCityCount);
}

City& city(int count, float size) {
    static std::map<std::pair<int, float>, std::unique_ptr<City>> cities;
    auto& c = cities[{count, size}];
    if (!c)
        c = std::make_unique<City>(count, size);
    return *c;
}

void run_steps(benchmark::State& state, City& c) {
    for (auto _ : state) {
        c.physics.physics_step(kStep);
        benchmark::ClobberMemory();
    }
    state.counters["colliders"] = c.colliders;
    state.counters["touching_pairs"] = double(c.physics.touching_pair_count());
    state.counters["per_collider"] = benchmark::Counter(
        c.colliders, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_PhysicsStep_City(benchmark::State& state) {
    run_steps(state, city(int(state.range(0)), kCitySize));
}

void BM_PhysicsStep_SameDensity(benchmark::State& state) {
    const int count = int(state.range(0));
    run_steps(state, city(count, same_density_size(count)));
}

void BM_SphereSweep(benchmark::State& state) {
    City& c = city(kCityCount, kCitySize);
    Lcg rng(5);
    size_t hits = 0;
    for (auto _ : state) {
        vexo::Vec3 origin(rng.uniform(-900, 900), 1, rng.uniform(-900, 900));
        hits += c.physics.sphere_sweep(origin, 6, {0, 0, 1}, 6).size();
    }
    benchmark::DoNotOptimize(hits);
    state.counters["colliders"] = c.colliders;
}

void BM_Raycast(benchmark::State& state) {
    City& c = city(kCityCount, kCitySize);
    Lcg rng(6);
    int hits = 0;
    for (auto _ : state) {
        vexo::Vec3 origin(rng.uniform(-900, 900), 1, rng.uniform(-900, 900));
        hits += c.physics.raycast(origin, {1, 0, 0}, 100).has_value();
    }
    benchmark::DoNotOptimize(hits);
    state.counters["colliders"] = c.colliders;
}

#ifdef VEXO_SOURCE_DIR
void BM_PhysicsStep_GamePlay(benchmark::State& state) {
    std::string error;
    auto host = vexo::bench::game_host_in_play(1, 1, error);
    if (!host) {
        state.SkipWithError(error.c_str());
        return;
    }
    vexo::Engine& engine = host->engine();
    engine.run_frames(3 * 60);
    auto& physics = engine.service<vexo::PhysicsWorld>();
    for (auto _ : state) {
        physics.physics_step(kStep);
        benchmark::ClobberMemory();
    }
    const auto colliders = double(physics.collider_count());
    state.counters["colliders"] = colliders;
    state.counters["touching_pairs"] = double(physics.touching_pair_count());
    state.counters["per_collider"] = benchmark::Counter(
        colliders, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PhysicsStep_GamePlay)->Unit(benchmark::kMicrosecond);
#endif

void counts(benchmark::internal::Benchmark* b) {
    for (int n : kCounts)
        b->Arg(n);
    b->Unit(benchmark::kMicrosecond);
}
void large_counts(benchmark::internal::Benchmark* b) {
    counts(b);
    for (int n : kLargeCounts)
        b->Arg(n);
}
BENCHMARK(BM_PhysicsStep_City)->Apply(counts);
BENCHMARK(BM_PhysicsStep_SameDensity)->Apply(large_counts);
BENCHMARK(BM_SphereSweep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Raycast)->Unit(benchmark::kMicrosecond);

// Prints the usual table, then the growth of the step's cost with the collider count.
class GrowthReporter : public benchmark::ConsoleReporter {
  public:
    explicit GrowthReporter(OutputOptions options) : ConsoleReporter(options) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const std::string& family = run.run_name.function_name;
            if (run.error_occurred || family.rfind("BM_PhysicsStep_", 0) != 0)
                continue;
            const bool median = run.run_type == Run::RT_Aggregate;
            if (median && run.aggregate_name != "median")
                continue;
            auto per = run.counters.find("per_collider");
            auto count = run.counters.find("colliders");
            if (per == run.counters.end() || count == run.counters.end())
                continue;
            Figure& f = figures_[family.substr(15)][int(count->second.value)];
            if (median || !f.median)
                f = {per->second.value * 1e9, count->second.value, median};
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const auto& [family, figures] : figures_) {
            std::printf("\n%s\n%10s %16s %14s\n", family.c_str(), "colliders", "ns per collider",
                        "step (ms)");
            for (const auto& [n, f] : figures)
                std::printf("%10d %16.1f %14.3f%s\n", n, f.ns, f.ns * f.colliders * 1e-6,
                            f.median ? "" : "  (single run)");
            auto step_ns = [&figures = figures](int n) {
                return figures.at(n).ns * figures.at(n).colliders;
            };
            for (auto [from, to] : kGrowths) {
                if (!figures.count(from) || !figures.count(to))
                    continue;
                std::printf("%6d -> %6d colliders (x%d): step takes x%.2f as long\n", from, to,
                            to / from, step_ns(to) / step_ns(from));
            }
        }
        std::fflush(stdout);
    }

  private:
    struct Figure {
        double ns = 0;
        double colliders = 0;
        bool median = false;
    };
    std::map<std::string, std::map<int, Figure>> figures_;  // by family, then count
};

// ---- --growth_rounds ----

using vexo::bench::thread_seconds;

// The processor time of one step of `c`, over steps worth at least `least` seconds, after a
// few untimed ones that bring the world back into the caches.
double seconds_per_step(City& c, double least) {
    for (int i = 0; i < 3; ++i)
        c.physics.physics_step(kStep);
    int steps = 0;
    const double start = thread_seconds();
    double spent = 0;
    do {
        c.physics.physics_step(kStep);
        ++steps;
        spent = thread_seconds() - start;
    } while (spent < least);
    return spent / steps;
}

struct Spread {
    double median, low, high;
};

Spread spread_of(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return {median, values.front(), values.back()};
}

int run_growth_rounds(int rounds) {
    std::vector<int> sizes(std::begin(kCounts), std::end(kCounts));
    sizes.insert(sizes.end(), std::begin(kLargeCounts), std::end(kLargeCounts));
    std::printf("SameDensity in %d rounds, each size in turn (building the worlds first)\n",
                rounds);
    std::fflush(stdout);
    for (int n : sizes)
        city(n, same_density_size(n));
    std::map<int, std::vector<double>> step_seconds;  // by size, a figure a round
    for (int round = 0; round < rounds; ++round)
        for (int n : sizes)
            step_seconds[n].push_back(seconds_per_step(city(n, same_density_size(n)), 0.1));
    std::printf("\n%10s %24s\n", "colliders", "ns per collider (range)");
    for (int n : sizes) {
        std::vector<double> per;
        for (double s : step_seconds[n])
            per.push_back(s * 1e9 / city(n, same_density_size(n)).colliders);
        const Spread f = spread_of(per);
        std::printf("%10d %10.1f (%.1f-%.1f)\n", n, f.median, f.low, f.high);
    }
    std::printf("\nThe step's growth, its ratio taken within each round:\n");
    for (auto [from, to] : kGrowths) {
        std::vector<double> ratios;
        for (int r = 0; r < rounds; ++r)
            ratios.push_back(step_seconds[to][size_t(r)] / step_seconds[from][size_t(r)]);
        const Spread f = spread_of(ratios);
        std::printf("%6d -> %6d colliders (x%d): step takes x%.2f as long (x%.2f-x%.2f)\n", from,
                    to, to / from, f.median, f.low, f.high);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string rounds = vexo::bench::flag_value(argc, argv, "growth_rounds");
    if (rounds.empty())
        return vexo::bench::run_benchmarks<GrowthReporter>(argc, argv);
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]).rfind("--growth_rounds=", 0) != 0) {
            std::fprintf(stderr, "%s: --growth_rounds takes no other arguments\n", argv[i]);
            return 2;
        }
    }
    char* end = nullptr;
    const long n = std::strtol(rounds.c_str(), &end, 10);
    if (*end != '\0' || n < 1 || n > 1000) {
        std::fprintf(stderr, "--growth_rounds=%s: give a number of rounds from 1 to 1000\n",
                     rounds.c_str());
        return 2;
    }
    return run_growth_rounds(int(n));
}
