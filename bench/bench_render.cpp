// How fast the 3D view draws a busy level: the gameplay scene at 1280x720 in a hidden
// window on SDL's offscreen driver (Mesa's software GL, as on a machine without a GPU).
//
// BM_DrawWorld times the world renderer alone: building the frame's draw list from the
// engine and drawing it, until GL has finished (glFinish), with the game advanced between
// frames outside the timing. BM_PlayAndDrawFrame adds the simulation's own frame step, as
// the window's loop runs them. Both are timed on the wall clock: the software rasteriser
// works on threads of its own. Counters: draw calls and shapes of a frame, frames per
// second. Run it pinned to two cores: `taskset -c 0,1 build/.../bench_render`.

#include "draw_rig.h"

namespace {

void BM_DrawWorld(benchmark::State& state) {
    vexo::bench::time_drawing(state, /*with_canvases=*/false);
}
BENCHMARK(BM_DrawWorld)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3);

void BM_PlayAndDrawFrame(benchmark::State& state) {
    vexo::bench::time_step_and_drawing(state, /*with_canvases=*/false);
}
BENCHMARK(BM_PlayAndDrawFrame)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace

BENCHMARK_MAIN();
