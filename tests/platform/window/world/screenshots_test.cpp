#include <gtest/gtest.h>

#include <string>

#include "game_in_window.h"
#include "platform/window/core/frame_capture.h"
#include "platform/window/core/gl_window.h"
#include "platform/window/world/world_renderer.h"
#include "support/offscreen_gl.h"

namespace vexo::window {
namespace {

struct Shot {
    const char* scene;
    int level;
    int frames;  // played before the picture
    const char* file;
};

// Pictures of the scenes as a player first sees them, for looking at by eye:
// run with --gtest_also_run_disabled_tests; they land in /tmp.
TEST(WorldScreenshots, DISABLED_WritesScenesAt1280x720) {
    testing::prefer_headless_sdl_drivers();
    WindowOptions options;
    options.width = 1280;
    options.height = 720;
    options.hidden = true;
    std::string error;
    auto window = GlWindow::open(options, error);
    ASSERT_NE(window, nullptr) << error;
    auto renderer = WorldRenderer::create(error);
    ASSERT_NE(renderer, nullptr) << error;
    const Shot shots[] = {
        {"Startup", 1, 30, "/tmp/vexo_world_startup.png"},
        {"MainMenu", 1, 60, "/tmp/vexo_world_mainmenu.png"},
        {"GamePlay", 1, 120, "/tmp/vexo_world_gameplay_intro.png"},
        {"GamePlay", 2, 180, "/tmp/vexo_world_gameplay.png"},
    };
    for (const Shot& shot : shots) {
        auto host = testing::game_in_scene(shot.scene, shot.level, 7, error);
        ASSERT_NE(host, nullptr) << error;
        host->engine().run_frames(uint64_t(shot.frames));
        renderer->draw(host->engine(), window->drawable_width(), window->drawable_height());
        FrameImage frame = capture_frame(window->drawable_width(), window->drawable_height());
        ASSERT_TRUE(write_png(frame, shot.file, error)) << error;
        std::printf("%s: %d draw calls, %d shapes\n", shot.file, renderer->stats().draw_calls,
                    renderer->stats().instances);
    }
}

}  // namespace
}  // namespace vexo::window
