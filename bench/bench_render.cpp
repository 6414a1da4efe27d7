// How fast the 3D view draws a busy level: the gameplay scene at 1280x720 in a hidden
// window on SDL's offscreen driver (Mesa's software GL, as on a machine without a GPU).
//
// BM_DrawWorld times the world renderer alone: building the frame's draw list from the
// engine and drawing it, until GL has finished (glFinish), with the game advanced between
// frames outside the timing. BM_PlayAndDrawFrame adds the simulation's own frame step, as
// the window's loop runs them. Both are timed on the wall clock: the software rasteriser
// works on threads of its own. Counters: draw calls and shapes of a frame, frames per
// second. Run it pinned to two cores: `taskset -c 0,1 build/.../bench_render`.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "game_host.h"
#include "platform/engine/engine.h"
#include "platform/window/core/gl_window.h"
#include "platform/window/world/world_renderer.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kBusyLevel = 4;  // past the first: play starts at once, without the intro

struct RenderRig {
    std::unique_ptr<vexo::window::GlWindow> window;
    std::unique_ptr<vexo::window::WorldRenderer> renderer;
    std::unique_ptr<vexo::Host> host;
    std::string error;

    RenderRig() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        vexo::window::WindowOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.hidden = true;
        window = vexo::window::GlWindow::open(options, error);
        if (!window)
            return;
        renderer = vexo::window::WorldRenderer::create(error);
        if (!renderer)
            return;
        host = vexo::bench::game_host_in_play(kBusyLevel, 1, error);
        if (host)
            host->engine().run_frames(60);  // a second in: enemies and traffic on the move
    }
    // Destroys the renderer's GL objects while the window's context is still there.
    ~RenderRig() {
        renderer.reset();
        host.reset();
        window.reset();
    }
    bool ready() const { return window && renderer && host; }
    void draw() {
        renderer->draw(host->engine(), window->drawable_width(), window->drawable_height());
        glFinish();
    }
    void report(benchmark::State& state) const {
        state.counters["draw_calls"] = renderer->stats().draw_calls;
        state.counters["shapes"] = renderer->stats().instances;
    }
};

void BM_DrawWorld(benchmark::State& state) {
    RenderRig rig;
    if (!rig.ready()) {
        state.SkipWithError(rig.error.c_str());
        return;
    }
    for (auto _ : state) {
        rig.host->engine().step_frame();
        const auto start = std::chrono::steady_clock::now();
        rig.draw();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    rig.report(state);
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DrawWorld)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3);

void BM_PlayAndDrawFrame(benchmark::State& state) {
    RenderRig rig;
    if (!rig.ready()) {
        state.SkipWithError(rig.error.c_str());
        return;
    }
    for (auto _ : state) {
        rig.host->engine().step_frame();
        rig.draw();
    }
    rig.report(state);
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlayAndDrawFrame)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace

BENCHMARK_MAIN();
