/*
 * Draws the real game off screen and judges the pixels rather than the renderer's internals. Each
 * test starts its own game with a fixed seed, advances it a set number of frames, draws it through
 * the shared fixture's renderer and reads the frame back. The checks are on colour variety, on how
 * many pixels are magenta and on how many differ between two frames, so they hold without stored
 * reference images.
 */
#include "platform/window/world/world_renderer.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game_in_window.h"
#include "gameplay/game_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/render/renderer.h"
#include "platform/render/shape_kind.h"
#include "support/offscreen_gl.h"

namespace vexo::window {
namespace {

// The real game in a hidden window, drawn by the world renderer.
class WorldRendererTest : public testing::OffscreenGlTest {
  protected:
    // The base class opens the window with its GL context, so it has to run before the renderer is
    // created.
    void SetUp() override {
        OffscreenGlTest::SetUp();
        std::string error;
        renderer_ = WorldRenderer::create(error);
        ASSERT_NE(renderer_, nullptr) << error;
    }
    void TearDown() override {
        renderer_.reset();  // its GL objects go while the context is still there
        OffscreenGlTest::TearDown();
    }

    // Returns null after a recorded failure, so callers must check the result. EXPECT is used
    // because ASSERT cannot return from a function that has a return value.
    std::unique_ptr<Host> play(int frames, uint64_t seed = 3) {
        std::string error;
        auto host = testing::game_in_scene("GamePlay", 1, seed, error);
        EXPECT_NE(host, nullptr) << error;
        if (host)
            host->engine().run_frames(uint64_t(frames));
        return host;
    }
    FrameImage draw(Engine& engine) {
        renderer_->draw(engine, kWidth, kHeight);
        return capture();
    }
    // Gives the hero's material a colour nothing else in the city has.
    static void paint_hero_magenta(Engine& engine) {
        GameObject* hero = engine.world().find_path("/Vexo");
        ASSERT_NE(hero, nullptr);
        hero->get_component<Renderer>()->material(0)->color = {1, 0, 1};
    }
    // Pixels in the middle third of the frame, where red and blue are both far above green.
    static int magenta_pixels_in_the_middle(const FrameImage& frame) {
        // Counts over the rows from height / 3 to the last and the columns of the middle third: at
        // 640x360 that is y 120 to 359 and x 213 to 425.
        int n = 0;
        for (int y = frame.height / 3; y < frame.height; ++y)
            for (int x = frame.width / 3; x < 2 * frame.width / 3; ++x) {
                uint32_t p = frame.pixel(x, y);
                // The pixel is packed with red in the top byte, then green, then blue; the lowest
                // byte is ignored. With g = 60 the bar is 160, so r = 200 and b = 190 count; with
                // g = 80 it is 200 and they don't.
                int r = int(p >> 24), g = int((p >> 16) & 0xff), b = int((p >> 8) & 0xff);
                if (r > 2 * g + 40 && b > 2 * g + 40)
                    ++n;
            }
        return n;
    }
    // Compares red, green and blue of each four-byte pixel and ignores the fourth byte. The loop
    // is bounded by the first image, so the second must be at least as large.
    static int differing_pixels(const FrameImage& a, const FrameImage& b) {
        int n = 0;
        for (size_t i = 0; i + 3 < a.rgba.size(); i += 4)
            if (a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] ||
                a.rgba[i + 2] != b.rgba[i + 2])
                ++n;
        return n;
    }

    std::unique_ptr<WorldRenderer> renderer_;
};

TEST_F(WorldRendererTest, AGameplayFrameShowsTheCityInManyColoursWithFewDrawCalls) {
    auto host = play(60);
    ASSERT_NE(host, nullptr);
    FrameImage frame = draw(host->engine());
    std::set<uint32_t> colours;
    // Every fourth pixel in both directions is enough for a colour count: 160 x 90 = 14400 samples
    // at 640x360.
    for (int y = 0; y < frame.height; y += 4)
        for (int x = 0; x < frame.width; x += 4)
            colours.insert(frame.pixel(x, y));
    EXPECT_GT(colours.size(), 50u);
    // One instanced call per primitive at most, however many shapes the city has.
    EXPECT_GT(renderer_->stats().draw_calls, 0);
    EXPECT_LE(renderer_->stats().draw_calls, kShapeKindCount);
    EXPECT_GT(renderer_->stats().instances, 100);
}

TEST_F(WorldRendererTest, TheHeroStandsInTheMiddleOfHisCamerasViewUnlessDeactivated) {
    auto host = play(30);
    ASSERT_NE(host, nullptr);
    paint_hero_magenta(host->engine());
    EXPECT_GT(magenta_pixels_in_the_middle(draw(host->engine())), 200);

    // No frame is stepped in between, so the renderer itself has to leave out an inactive object
    // at the next draw. A count of zero also shows that the pixels counted before were the hero's.
    host->engine().world().find_path("/Vexo")->set_active(false);
    EXPECT_EQ(magenta_pixels_in_the_middle(draw(host->engine())), 0);
}

TEST_F(WorldRendererTest, SwitchingToTheDriveCameraChangesTheImage) {
    auto host = play(30);
    ASSERT_NE(host, nullptr);
    const FrameImage on_foot = draw(host->engine());
    auto* manager = host->engine().world().find_object_of_type<Game_Manager>();
    ASSERT_NE(manager, nullptr);
    manager->Transform_to_Tank();
    // Gives the engine one frame to act on the change before the second picture.
    host->engine().step_frame();
    const FrameImage in_tank = draw(host->engine());
    // A quarter of the frame is 57600 pixels, far more than a small movement of the hero would
    // alter.
    EXPECT_GT(differing_pixels(on_foot, in_tank), kWidth * kHeight / 4);
}

TEST_F(WorldRendererTest, TheSameSeedAndFrameGiveTheSameImage) {
    auto first = play(90, 11);
    ASSERT_NE(first, nullptr);
    const FrameImage a = draw(first->engine());
    // The first game is gone before the second starts, so the two never run side by side.
    first.reset();
    auto second = play(90, 11);
    ASSERT_NE(second, nullptr);
    const FrameImage b = draw(second->engine());
    EXPECT_EQ(differing_pixels(a, b), 0);
    EXPECT_EQ(a.rgba.size(), b.rgba.size());
}

}  // namespace
}  // namespace vexo::window
