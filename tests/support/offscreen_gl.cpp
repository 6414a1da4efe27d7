/*
 * Opens the hidden window that GL tests draw in and reads its pixels back, choosing SDL's drivers
 * before the window exists.
 */
#include "support/offscreen_gl.h"

#include <cstdlib>
#include <string>

namespace vexo::window::testing {

void prefer_headless_sdl_drivers() {
    // The last argument, 0, keeps a value the environment already has.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
}

void OffscreenGlTest::SetUp() {
    prefer_headless_sdl_drivers();
    WindowOptions options;
    options.width = kWidth;
    options.height = kHeight;
    options.hidden = true;
    std::string error;
    window_ = GlWindow::open(options, error);
    ASSERT_NE(window_, nullptr) << error;
}

FrameImage OffscreenGlTest::capture() const {
    return capture_frame(window_->drawable_width(), window_->drawable_height());
}

}  // namespace vexo::window::testing
