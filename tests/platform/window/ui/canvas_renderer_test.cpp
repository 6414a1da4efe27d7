/*
 * Draws canvases into an offscreen GL frame and reads the pixels back, both for real game scenes
 * and for a small scene made by hand. The fixture owns the renderer, and its draw helper clears,
 * draws and captures in one go, so each check sees a frame of its own. Colours are judged by which
 * channel leads and by how much, not by exact values, except where the bare clear colour is
 * expected.
 */
#include "platform/window/ui/canvas_renderer.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <set>

#include "gameplay/game_manager.h"
#include "support/offscreen_gl.h"
#include "ui_game.h"
#include "ui_scene.h"

namespace vexo::window::ui {
namespace {

struct Channels {
    int r, g, b;
};
Channels channels(uint32_t rgba) {
    // Red sits in the top byte and alpha in the lowest, which is dropped here: 0x000000ff, opaque
    // black, gives 0, 0, 0.
    return {int(rgba >> 24), int((rgba >> 16) & 0xff), int((rgba >> 8) & 0xff)};
}
// The lead over both other channels keeps greys, white and black out, since their channels are
// about equal.
bool greenish(uint32_t rgba) {
    const Channels c = channels(rgba);
    return c.g > c.r + 60 && c.g > c.b + 60;
}
bool blueish(uint32_t rgba) {
    const Channels c = channels(rgba);
    return c.b > c.r + 30 && c.b > c.g + 10;
}

// The canvases drawn over a cleared frame of the 640x360 test window (a third of the
// reference canvas, so reference x / 3 is a window pixel).
class CanvasRendererTest : public window::testing::OffscreenGlTest {
  protected:
    // The base class goes first because the renderer needs its GL context. If the assertion fails,
    // gtest skips the test body, so the tests can use renderer_ without checking it.
    void SetUp() override {
        OffscreenGlTest::SetUp();
        std::string error;
        renderer_ = CanvasRenderer::create(testing::kFontPath, error);
        ASSERT_NE(renderer_, nullptr) << error;
    }
    void TearDown() override {
        renderer_.reset();  // its GL objects go while the context is there
        OffscreenGlTest::TearDown();
    }
    // The clear to opaque black gives pixels that no canvas touches a known value, which the
    // switched-off canvas check relies on.
    FrameImage draw(Engine& engine) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        renderer_->draw(engine, kWidth, kHeight);
        return capture();
    }
    // A gtest ASSERT can only be used in a function returning void, so a failed load is recorded
    // with EXPECT and null is returned; the caller has to assert on the result before using it.
    std::unique_ptr<Host> game(const std::string& scene, int level, int frames) {
        std::string error;
        auto host = testing::game_in_scene(scene, level, error);
        EXPECT_NE(host, nullptr) << error;
        if (host)
            host->engine().run_frames(uint64_t(frames));
        return host;
    }
    std::unique_ptr<CanvasRenderer> renderer_;
};

TEST_F(CanvasRendererTest, TheMainMenuIsDrawn) {
    auto host = game("MainMenu", 1, 30);
    ASSERT_NE(host, nullptr);
    const FrameImage frame = draw(host->engine());
    std::set<uint32_t> colours;
    for (int y = 0; y < kHeight; y += 4)
        for (int x = 0; x < kWidth; x += 4)
            colours.insert(frame.pixel(x, y));
    EXPECT_GT(colours.size(), 20u) << "a picture, not a flat or blank frame";
    // The Play button (810, 480, 300 x 90) is a blue plate; its label is white text.
    EXPECT_TRUE(blueish(frame.pixel(280, 162)));
    int white = 0;
    // Row 175 is reference y 525, the middle of the button (480 to 570), and x 270 to 369 spans
    // its whole width. Red alone tells the letters from the plate, because blue has little of it.
    for (int x = 270; x < 370; ++x)
        white += channels(frame.pixel(x, 175)).r > 200 ? 1 : 0;
    EXPECT_GT(white, 3) << "the label's letters";
}

TEST_F(CanvasRendererTest, TheHealthBarsFillTracksThePlayersHealth) {
    auto host = game("GamePlay", 2, 60);
    ASSERT_NE(host, nullptr);
    Game_Manager* manager = Game_Manager::instance.get();
    ASSERT_NE(manager, nullptr);
    // The filler is at (48, 36), 504 x 36 on the reference canvas.
    const auto filled_pixels = [&] {
        // Row 18 is reference y 54, halfway down the filler, and the 168 columns from 16 are its
        // full width: 48 / 3 = 16 and 504 / 3 = 168.
        const FrameImage frame = draw(host->engine());
        int width = 0;
        for (int x = 16; x < 16 + 168; ++x)
            width += greenish(frame.pixel(x, 18)) ? 1 : 0;
        return width;
    };
    EXPECT_NEAR(filled_pixels(), 168, 2) << "full health";
    const float max_hp = manager->max_hp();
    for (float share : {0.75f, 0.3f}) {
        // The damage is the distance from the current HP to the wanted share. With a maximum of
        // 100 that is 25 for the first step and 75 - 30 = 45 for the second.
        manager->ApplyDamageToPayer(manager->HP - max_hp * share);
        host->engine().step_frame();
        // The expected width comes from the HP the manager really has, so the bar is held to the
        // game's own value and not to the share asked for.
        EXPECT_NEAR(filled_pixels(), 168 * manager->HP / max_hp, 2) << share;
    }
}

TEST_F(CanvasRendererTest, AHiddenPanelShowsWhatIsBelowIt) {
    testing::UiScene s;
    GameObject& canvas = s.canvas("Canvas");
    s.image("Ground", canvas, 0, 0, 1920, 1080, "ui_health_fill");             // green
    Image& panel = s.image("Panel", canvas, 660, 240, 600, 600, "ui_button");  // blue
    // Window pixel (320, 180) is reference (960, 540), which lies inside both images, so its
    // colour tells which of them is on top.
    EXPECT_TRUE(blueish(draw(s.engine).pixel(320, 180)));
    panel.game_object().set_active(false);
    EXPECT_TRUE(greenish(draw(s.engine).pixel(320, 180)));
    panel.game_object().set_active(true);
    canvas.get_component<Canvas>()->set_enabled(false);
    // Only the Canvas component is off; both image objects are still active, yet neither is drawn
    // and the clear colour remains.
    EXPECT_EQ(draw(s.engine).pixel(320, 180), 0x000000ffu) << "a switched-off canvas";
}

}  // namespace
}  // namespace vexo::window::ui
