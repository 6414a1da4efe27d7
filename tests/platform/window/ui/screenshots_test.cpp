/*
 * Renders scenes of the game into a hidden 1280 x 720 window and writes each picture as a PNG. One
 * window and one renderer serve all the pictures, while each scene picture gets a freshly loaded
 * game: it plays some frames, has objects switched off and on, and is then drawn, captured and
 * written. An advert over the HUD and the key map follow the table. The test fails when something
 * cannot be opened, loaded, found or written; how a picture looks is not compared with anything.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <epoxy/gl.h>

#include "platform/ads_sdk/ads_sdk.h"
#include "platform/window/core/frame_capture.h"
#include "platform/window/core/gl_window.h"
#include "platform/window/ui/canvas_renderer.h"
#include "support/offscreen_gl.h"
#include "ui_game.h"

namespace vexo::window::ui {
namespace {

// One picture to take. Rows may leave out the last two lists: the pause row loads GamePlay at
// level 2, plays 60 frames, switches the pause panel on and nothing off.
struct Shot {
    const char* scene;
    int level;
    int frames;  // played before the picture
    const char* file;
    std::vector<const char*> show = {};  // objects switched on for the picture
    std::vector<const char*> hide = {};
};

// The menus and the HUD over a plain backdrop, for looking at by eye: run with
// --gtest_also_run_disabled_tests; they land in /tmp.
TEST(CanvasScreenshots, DISABLED_WritesMenusAndHudAt1280x720) {
    // SDL picks its video driver when it is initialised, so the preference has to be stated before
    // the window is opened.
    window::testing::prefer_headless_sdl_drivers();
    WindowOptions options;
    options.width = 1280;
    options.height = 720;
    options.hidden = true;
    std::string error;
    auto window = GlWindow::open(options, error);
    ASSERT_NE(window, nullptr) << error;
    auto renderer = CanvasRenderer::create(testing::kFontPath, error);
    ASSERT_NE(renderer, nullptr) << error;
    const Shot shots[] = {
        {"Startup", 1, 5, "/tmp/vexo_ui_startup.png"},
        {"MainMenu", 1, 60, "/tmp/vexo_ui_mainmenu.png"},
        {"GamePlay", 1, 60, "/tmp/vexo_ui_gameplay_intro.png"},
        {"GamePlay", 2, 180, "/tmp/vexo_ui_gameplay_hud.png"},
        {"MainMenu",
         1,
         60,
         "/tmp/vexo_ui_modes.png",
         {"/Canvas/ModeSelection"},
         {"/Canvas/MainMenu"}},
        {"MainMenu",
         1,
         60,
         "/tmp/vexo_ui_levels.png",
         {"/Canvas/LevelSelection"},
         {"/Canvas/MainMenu"}},
        {"MainMenu", 1, 60, "/tmp/vexo_ui_shop.png", {"/Canvas/Shop"}, {"/Canvas/MainMenu"}},
        {"MainMenu",
         1,
         60,
         "/tmp/vexo_ui_players.png",
         {"/Canvas/PlayerSelection"},
         {"/Canvas/MainMenu"}},
        {"GamePlay", 2, 60, "/tmp/vexo_ui_pause.png", {"/PopupCanvas/Pause_Panal"}},
        {"GamePlay",
         2,
         60,
         "/tmp/vexo_ui_complete.png",
         {"/PopupCanvas/Complete_Panal", "/PopupCanvas/Complete_Panal/Complete"}},
        {"GamePlay",
         2,
         60,
         "/tmp/vexo_ui_failed.png",
         {"/PopupCanvas/Fail_Panal", "/PopupCanvas/Fail_Panal/Failed"},
         {"/PopupCanvas/Fail_Panal/DoubleCoins"}},
        {"GamePlay", 2, 60, "/tmp/vexo_ui_road_offer.png", {"/PopupCanvas/RoadOffer_Tank"}},
        {"Startup", 1, 1, "/tmp/vexo_ui_policy.png", {"/Canvas/PolicyPanel"}},
    };
    for (const Shot& shot : shots) {
        // A new host for each picture, so objects switched for one do not carry over into the
        // next.
        auto host = testing::game_in_scene(shot.scene, shot.level, error);
        ASSERT_NE(host, nullptr) << error;
        // The frames run before the objects are switched, and none runs between the switching and
        // the drawing, so game code gets no frame in which to switch them back.
        host->engine().run_frames(uint64_t(shot.frames));
        for (const char* path : shot.hide)
            testing::object_at(host->engine(), path).set_active(false);
        // Showing comes after hiding, so a path in both lists would end up shown.
        for (const char* path : shot.show)
            testing::object_at(host->engine(), path).set_active(true);
        // The clear colour is GL state: set here, it also holds for the two clears after the loop.
        glClearColor(0.35f, 0.45f, 0.4f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // Drawing and capture both use the drawable size, which can differ in pixels from the size
        // asked for the window.
        renderer->draw(host->engine(), window->drawable_width(), window->drawable_height());
        FrameImage frame = capture_frame(window->drawable_width(), window->drawable_height());
        ASSERT_TRUE(write_png(frame, shot.file, error)) << error;
    }
    // A rewarded video over the HUD, as a player meets it.
    {
        auto host = testing::game_in_scene("GamePlay", 2, error);
        ASSERT_NE(host, nullptr) << error;
        Engine& engine = host->engine();
        auto& ads = engine.service<ads::MobileAds>();
        ads.set_player_ends_full_screen_ads(true);
        ads::RewardedAd ad(ads, "vexo-test/rewarded-high");
        ad.load(ads::AdRequest{});
        engine.run_frames(60);
        ad.show();
        engine.run_frames(40);
        // The function ignores the ad unit it is given and answers "high" for each one. The
        // setting stays on the shared renderer after this block.
        renderer->set_ad_unit_tier([](const std::string&) { return "high"; });
        glClear(GL_COLOR_BUFFER_BIT);
        renderer->draw(engine, window->drawable_width(), window->drawable_height());
        ASSERT_TRUE(write_png(capture_frame(window->drawable_width(), window->drawable_height()),
                              "/tmp/vexo_ui_ad_cover.png", error))
            << error;
    }
    // The key map takes no engine; the host of the block above is already gone when it is drawn.
    glClear(GL_COLOR_BUFFER_BIT);
    renderer->draw_key_map(window->drawable_width(), window->drawable_height());
    ASSERT_TRUE(write_png(capture_frame(window->drawable_width(), window->drawable_height()),
                          "/tmp/vexo_ui_keymap.png", error))
        << error;
}

}  // namespace
}  // namespace vexo::window::ui
