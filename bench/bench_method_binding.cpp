// What one call through a MethodBinding costs (a button's click, an animation event), on a
// behaviour that lists as many methods as the game's manager does, with the bound one
// listed last, next to a direct call of the same method.

#include <benchmark/benchmark.h>

#include <string>
#include <utility>

#include "bench_main.h"
#include "platform/engine/engine.h"
#include "platform/engine/method_binding.h"

namespace {

constexpr int kMethods = 72;

class Switchboard : public vexo::Reflected<Switchboard> {
  public:
    static void describe(vexo::TypeBuilder<Switchboard>& t) {
        t.name("BenchSwitchboard");
        list_methods(t, std::make_integer_sequence<int, kMethods>{});
    }
    template <int N>
    void press() {
        presses += N + 1;
    }
    long long presses = 0;

  private:
    template <int... N>
    static void list_methods(vexo::TypeBuilder<Switchboard>& t, std::integer_sequence<int, N...>) {
        (t.method("Press" + std::to_string(N), &Switchboard::press<N>), ...);
    }
};

struct Rig {
    vexo::Engine engine;
    Switchboard* board = &engine.world().create_object("Board").add_component<Switchboard>();
    vexo::MethodBinding binding;

    Rig() {
        binding.target = vexo::Ref<vexo::Component>(*board);
        binding.method = "Press" + std::to_string(kMethods - 1);
    }
};

void BM_Binding_Invoke(benchmark::State& state) {
    Rig rig;
    for (auto _ : state) {
        std::string error = rig.binding.invoke();
        benchmark::DoNotOptimize(error);
    }
    state.counters["presses"] = double(rig.board->presses);
}
BENCHMARK(BM_Binding_Invoke);

void BM_Binding_DirectCall(benchmark::State& state) {
    Rig rig;
    for (auto _ : state) {
        rig.board->press<kMethods - 1>();
        benchmark::ClobberMemory();
    }
    state.counters["presses"] = double(rig.board->presses);
}
BENCHMARK(BM_Binding_DirectCall);

}  // namespace

int main(int argc, char** argv) {
    return vexo::bench::run_benchmarks<benchmark::ConsoleReporter>(argc, argv);
}
