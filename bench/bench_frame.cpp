// How fast the whole window frame draws a busy level: the 3D view and then the canvases
// over it, as the front-end draws a frame before showing it, at 1280x720 in a hidden window
// on SDL's offscreen driver (Mesa's software GL). bench_render times the 3D view alone.
//
// BM_DrawFrame times the drawing until GL has finished (glFinish; no buffer swap), with
// the game advanced between frames outside the timing. BM_PlayAndDrawFrame adds the
// simulation's frame step. Timed on the wall clock: the software rasteriser works on
// threads of its own. Counters: the draw calls of the 3D view and of the canvases, frames
// per second. The goal is 60 frames a second on two cores:
//   LP_NUM_THREADS=2 taskset -c 0,1 build/release/bench/bench_frame

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/window_play.h"
#include "game_host.h"
#include "platform/engine/engine.h"
#include "platform/window/core/gl_window.h"
#include "platform/window/ui/canvas_renderer.h"
#include "platform/window/world/world_renderer.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kBusyLevel = 4;  // past the first: play starts at once, without the intro

struct FrameRig {
    std::unique_ptr<vexo::window::GlWindow> window;
    std::unique_ptr<vexo::window::WorldRenderer> world;
    std::unique_ptr<vexo::window::CanvasRenderer> canvases;
    std::unique_ptr<vexo::Host> host;
    std::string error;

    FrameRig() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        vexo::window::WindowOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.hidden = true;
        window = vexo::window::GlWindow::open(options, error);
        if (!window)
            return;
        world = vexo::window::WorldRenderer::create(error);
        if (!world)
            return;
        const std::string font = vexo::window_font_path(error);
        if (font.empty())
            return;
        canvases = vexo::window::CanvasRenderer::create(font, error);
        if (!canvases)
            return;
        host = vexo::bench::game_host_in_play(kBusyLevel, 1, error);
        if (host)
            host->engine().run_frames(60);  // a second in: enemies and traffic on the move
    }
    // Destroys the renderers' GL objects while the window's context is still there.
    ~FrameRig() {
        canvases.reset();
        world.reset();
        host.reset();
        window.reset();
    }
    bool ready() const { return window && world && canvases && host; }
    void draw() {
        const int w = window->drawable_width(), h = window->drawable_height();
        world->draw(host->engine(), w, h);
        canvases->draw(host->engine(), w, h);
        glFinish();
    }
    void report(benchmark::State& state) const {
        state.counters["world_draw_calls"] = world->stats().draw_calls;
        state.counters["canvas_draw_calls"] = canvases->draw_calls();
        state.counters["shapes"] = world->stats().instances;
        state.counters["fps"] =
            benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    }
};

void BM_DrawFrame(benchmark::State& state) {
    FrameRig rig;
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
}
BENCHMARK(BM_DrawFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3);

void BM_PlayAndDrawFrame(benchmark::State& state) {
    FrameRig rig;
    if (!rig.ready()) {
        state.SkipWithError(rig.error.c_str());
        return;
    }
    for (auto _ : state) {
        rig.host->engine().step_frame();
        rig.draw();
    }
    rig.report(state);
}
BENCHMARK(BM_PlayAndDrawFrame)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace

BENCHMARK_MAIN();
