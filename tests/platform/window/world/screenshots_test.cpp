/*
 * Takes PNG pictures of game scenes at chosen moments. One hidden window and one renderer serve
 * the whole run, while each entry of a table gets a freshly started game. For an entry the test
 * may first activate an object or call a method found by name, then runs the given number of
 * frames, draws the world, reads the pixels back and writes them to disk. Nothing compares the
 * images; the test fails only when a step of this path fails.
 */
#include <gtest/gtest.h>

#include <string>

#include "game_in_window.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/window/core/frame_capture.h"
#include "platform/window/core/gl_window.h"
#include "platform/window/world/world_renderer.h"
#include "support/offscreen_gl.h"

namespace vexo::window {
namespace {

// One row of the table. The two trailing members default to null, so a row that needs no
// preparation simply ends after the file.
struct Shot {
    const char* scene;
    int level;
    int frames;  // played before the picture
    const char* file;
    const char* show = nullptr;  // an object to activate first (a menu's display robot)
    const char* call = nullptr;  // "Type.method" to call first (a change of form, a power)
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
    // The window must come first, as it brings the GL context the renderer works in. Locals are
    // destroyed in reverse order, so the renderer also goes before the window.
    auto window = GlWindow::open(options, error);
    ASSERT_NE(window, nullptr) << error;
    auto renderer = WorldRenderer::create(error);
    ASSERT_NE(renderer, nullptr) << error;
    // A row with a call but nothing to show has to fill the show place with nullptr. Type and
    // method names must match the registered spelling exactly, odd ones included, or the lookup
    // below ends the test.
    const Shot shots[] = {
        {"Startup", 1, 30, "/tmp/vexo_world_startup.png"},
        {"MainMenu", 1, 60, "/tmp/vexo_world_mainmenu.png"},
        {"MainMenu", 1, 60, "/tmp/vexo_world_mainmenu_robot0.png", "/DisplayRobots/Robot0"},
        {"MainMenu", 1, 60, "/tmp/vexo_world_mainmenu_robot1.png", "/DisplayRobots/Robot1"},
        {"MainMenu", 1, 60, "/tmp/vexo_world_mainmenu_robot2.png", "/DisplayRobots/Robot2"},
        {"GamePlay", 0, 150, "/tmp/vexo_world_gameplay_intro.png"},
        {"GamePlay", 1, 180, "/tmp/vexo_world_gameplay.png"},
        {"GamePlay", 1, 900, "/tmp/vexo_world_gameplay_enemies.png"},
        {"GamePlay", 1, 120, "/tmp/vexo_world_gameplay_outro.png", "/CompleteCutScene"},
        {"GamePlay", 1, 120, "/tmp/vexo_world_gameplay_car.png", nullptr,
         "Game_Manager.Transform_to_Car"},
        {"GamePlay", 1, 120, "/tmp/vexo_world_gameplay_tank.png", nullptr,
         "Game_Manager.Transform_to_Tank"},
        {"GamePlay", 1, 120, "/tmp/vexo_world_gameplay_crane.png", nullptr,
         "Game_Manager.Transforn_Robot_to_Crane"},
        {"GamePlay", 1, 120, "/tmp/vexo_world_gameplay_flyer.png", nullptr,
         "Game_Manager.Transform_to_Lion"},
        {"GamePlay", 1, 80, "/tmp/vexo_world_gameplay_power.png", nullptr,
         "my_Power_Handler.SuperPower"},
        {"GamePlay", 1, 40, "/tmp/vexo_world_gameplay_tornado.png", nullptr,
         "my_Power_Handler.TornadoCaller"},
    };
    // A failed ASSERT leaves the whole test, so the rows after a failing one are not drawn.
    for (const Shot& shot : shots) {
        auto host = testing::game_in_scene(shot.scene, shot.level, 7, error);
        ASSERT_NE(host, nullptr) << error;
        if (shot.show) {
            GameObject* shown = host->engine().world().find_path(shot.show);
            ASSERT_NE(shown, nullptr) << shot.show;
            shown->set_active(true);
        }
        if (shot.call) {
            const std::string call = shot.call;
            // Splits at the first dot: "Game_Manager.Transform_to_Car" has it at index 12, giving
            // the type "Game_Manager" and, from index 13, the method "Transform_to_Car".
            const size_t dot = call.find('.');
            const TypeInfo* type = TypeRegistry::global().find(call.substr(0, dot));
            ASSERT_NE(type, nullptr) << call;
            auto found = host->engine().world().find_components(*type, false);
            ASSERT_FALSE(found.empty()) << call;
            const MethodInfo* method = type->find_method(call.substr(dot + 1));
            ASSERT_NE(method, nullptr) << call;
            // Methods that take a number (a power's) get 1.
            method->call(*found.front(), method->has_argument ? Value(int64_t(1)) : Value());
        }
        // Runs after the activation or call, so the picture shows its effect that many frames
        // later.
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
