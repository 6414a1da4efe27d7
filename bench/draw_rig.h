#pragma once

// A busy level drawn in a hidden 1280x720 window on SDL's offscreen driver (Mesa's
// software GL, as on a machine without a GPU), for the drawing benchmarks: the 3D view,
// and the canvases over it when asked for.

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

namespace vexo::bench {

struct DrawRig {
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 720;
    static constexpr int kBusyLevel = 4;  // past the first: play starts at once, no intro

    std::unique_ptr<window::GlWindow> window;
    std::unique_ptr<window::WorldRenderer> world;
    std::unique_ptr<window::CanvasRenderer> canvases;  // null: the 3D view alone
    std::unique_ptr<Host> host;
    std::string error;
    bool ok = false;

    explicit DrawRig(bool with_canvases) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        window::WindowOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.hidden = true;
        window = window::GlWindow::open(options, error);
        if (!window)
            return;
        world = window::WorldRenderer::create(error);
        if (!world)
            return;
        if (with_canvases) {
            const std::string font = window_font_path(error);
            if (font.empty())
                return;
            canvases = window::CanvasRenderer::create(font, error);
            if (!canvases)
                return;
        }
        host = game_host_in_play(kBusyLevel, 1, error);
        if (!host)
            return;
        host->engine().run_frames(60);  // a second in: enemies and traffic on the move
        ok = true;
    }
    // Destroys the renderers' GL objects while the window's context is still there.
    ~DrawRig() {
        canvases.reset();
        world.reset();
        host.reset();
        window.reset();
    }
    DrawRig(const DrawRig&) = delete;
    DrawRig& operator=(const DrawRig&) = delete;

    // Draws the frame until GL has finished (no buffer swap).
    void draw() {
        const int w = window->drawable_width(), h = window->drawable_height();
        world->draw(host->engine(), w, h);
        if (canvases)
            canvases->draw(host->engine(), w, h);
        glFinish();
    }
    void report(benchmark::State& state) const {
        state.counters["world_draw_calls"] = world->stats().draw_calls;
        if (canvases)
            state.counters["canvas_draw_calls"] = canvases->draw_calls();
        state.counters["shapes"] = world->stats().instances;
        state.counters["fps"] =
            benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    }
};

// The drawing alone, timed on the wall clock (the rasteriser works on threads of its
// own), with the game advanced between frames outside the timing.
inline void time_drawing(benchmark::State& state, bool with_canvases) {
    DrawRig rig(with_canvases);
    if (!rig.ok) {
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

// The simulation's frame step and the drawing, as the window's loop runs them.
inline void time_step_and_drawing(benchmark::State& state, bool with_canvases) {
    DrawRig rig(with_canvases);
    if (!rig.ok) {
        state.SkipWithError(rig.error.c_str());
        return;
    }
    for (auto _ : state) {
        rig.host->engine().step_frame();
        rig.draw();
    }
    rig.report(state);
}

}  // namespace vexo::bench
