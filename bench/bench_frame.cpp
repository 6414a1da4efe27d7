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

#include "draw_rig.h"

namespace {

void BM_DrawFrame(benchmark::State& state) {
    vexo::bench::time_drawing(state, /*with_canvases=*/true);
}
BENCHMARK(BM_DrawFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3);

void BM_PlayAndDrawFrame(benchmark::State& state) {
    vexo::bench::time_step_and_drawing(state, /*with_canvases=*/true);
}
BENCHMARK(BM_PlayAndDrawFrame)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace

BENCHMARK_MAIN();
