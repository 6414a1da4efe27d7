/*
 * Plays the part of a person facing ads: SDL events go in through PlayerInput, the engine is
 * stepped, and the ad's callbacks and the draw list show the outcome. AdOverButton brings a
 * rewarded ad up over a button, and the scene's tally tells whether a press got through to that
 * button. Rewards and closings are counted apart, since an ad that is closed early and one that is
 * watched to its end differ only in the reward.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ads_sdk/ads_sdk.h"
#include "platform/window/ui/ad_screen.h"
#include "platform/window/ui/gl_canvas_renderer.h"
#include "platform/window/ui/player_input.h"
#include "ui_scene.h"

namespace vexo::window::ui {
namespace {

using testing::UiScene;

SDL_Event mouse_button(Uint32 type, float ref_x, float ref_y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = int(ref_x);
    e.button.y = int(ref_y);
    return e;
}

// A rewarded ad on screen over a button, with the player deciding how it ends; events
// are reference pixels (a 1920x1080 window).
struct AdOverButton : UiScene {
    ads::MobileAds& ads = engine.service<ads::MobileAds>();
    GameObject& hud = canvas("Hud");
    // Spans x 1700 to 1920 and y 0 to 200, so a click on the ad's close button that also went
    // through the cover would be tallied here.
    Button& under_close = button("UnderClose", hud, 1700, 0, 220, 200);
    ads::RewardedAd ad{ads, "reward-unit"};
    std::unique_ptr<PlayerInput> input = PlayerInput::create(engine);
    int rewards = 0;
    int closes = 0;

    AdOverButton() {
        engine.diagnostics().quiet = true;
        ads.plan().on_screen_seconds = 2;
        ads.set_player_ends_full_screen_ads(true);
        // The callbacks hold this object's address, so it must stay where it was built and not be
        // copied or moved.
        ad.on_user_earned_reward.add([this](const ads::Reward&) { ++rewards; });
        ad.on_ad_closed.add([this] { ++closes; });
        ad.load(ads::AdRequest{});
        // Loading takes some frames, so the ad is given 30 of them before it is shown.
        engine.run_frames(30);
        ad.show();
        engine.step_frame();
    }
    void click(float x, float y) {
        input->handle(mouse_button(SDL_MOUSEBUTTONDOWN, x, y), 1920, 1080, 1);
        input->handle(mouse_button(SDL_MOUSEBUTTONUP, x, y), 1920, 1080, 1);
    }
    // Returns how many frames the ad stayed up, capped at 600 so that an ad that never ends cannot
    // hang the test. The two extra frames that follow are not counted.
    int frames_until_gone() {
        int frames = 0;
        while (ads.full_screen_ad_showing() && frames < 600) {
            engine.step_frame();
            ++frames;
        }
        engine.run_frames(2);
        return frames;
    }
};

TEST(AdsOnScreen, TheCloseButtonEndsTheAdAsClosedAndWaitingItOutAsWatched) {
    const ReferenceRect close = ad_close_button_rect();
    {
        SCOPED_TRACE("closed");
        AdOverButton s;
        ASSERT_TRUE(s.ads.full_screen_ad_showing());
        s.click(900, 500);
        EXPECT_TRUE(s.ads.full_screen_ad_showing()) << "a click beside the close button";
        s.click(close.x + close.width / 2, close.y + close.height / 2);
        // Left alone, the ad would last about 120 frames, so a count under 5 shows that the click
        // ended it.
        EXPECT_LT(s.frames_until_gone(), 5);
        EXPECT_EQ(s.closes, 1);
        EXPECT_EQ(s.rewards, 0);
        // Presses are counted along with clicks, so a button that only got the mouse-down would
        // show up too.
        EXPECT_EQ(s.tally->clicks + s.tally->presses, 0) << "the ad covers the button";
    }
    {
        SCOPED_TRACE("watched");
        AdOverButton s;
        EXPECT_GT(s.frames_until_gone(), 100) << "two seconds on screen";
        EXPECT_EQ(s.closes, 1);
        EXPECT_EQ(s.rewards, 1);
    }
}

TEST(AdsOnScreen, KeysReachNothingUnderTheAd) {
    AdOverButton s;
    // Escape finds its button by the object's name, so the button is renamed to one that the key
    // works.
    s.under_close.game_object().set_name("PauseButton");
    SDL_Event e{};
    e.key.keysym.sym = SDLK_ESCAPE;
    e.type = SDL_KEYDOWN;
    s.input->handle(e, 1920, 1080, 1);
    e.type = SDL_KEYUP;
    s.input->handle(e, 1920, 1080, 1);
    EXPECT_EQ(s.tally->clicks + s.tally->presses, 0);
    s.frames_until_gone();
    // The same key again, now with the ad gone: this shows that the ad held it back before, not
    // that Escape was tied to nothing.
    e.type = SDL_KEYDOWN;
    s.input->handle(e, 1920, 1080, 1);
    e.type = SDL_KEYUP;
    s.input->handle(e, 1920, 1080, 1);
    EXPECT_EQ(s.tally->clicks, 1) << "once the ad is gone";
}

TEST(AdsOnScreen, TheCoverNamesTheAdItsTierAndTheTimeLeft) {
    AdOverButton s;
    s.engine.run_frames(30);  // half a second of two
    DrawList list;
    std::vector<ShownElement> shown = s.shown();
    build_frame_draw_list(
        s.engine, shown, nullptr,
        [](const std::string& unit) { return unit == "reward-unit" ? "high" : ""; }, list);
    std::vector<std::string> texts;
    for (const DrawItem& item : list.items)
        if (item.kind == DrawItem::Kind::Text)
            texts.emplace_back(item.text);
    // About 1.5 of the 2 seconds are left, which the cover shows as the whole number 2.
    for (const char* expected :
         {"Rewarded video", "high tier  -  unit reward-unit", "Reward in 2 s"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;
    EXPECT_EQ(list.items.back().kind, DrawItem::Kind::Text) << "the close button's cross, last";
}

TEST(AdsOnScreen, AClickOnABannerIsABannerClick) {
    UiScene s;
    s.engine.diagnostics().quiet = true;
    auto& ads = s.engine.service<ads::MobileAds>();
    ads::BannerView banner(ads, "banner-unit", ads::BannerSize::Banner,
                           ads::BannerPosition::Bottom);
    int openings = 0;
    banner.on_ad_opening.add([&] { ++openings; });
    banner.load(ads::AdRequest{});
    // The banner becomes visible only once it has loaded, which takes some frames.
    s.engine.run_frames(30);
    const auto visible = ads.visible_banners();
    ASSERT_EQ(visible.size(), 1u);
    const ads::CanvasRect rect = visible[0].rect;
    auto input = PlayerInput::create(s.engine);
    // Aims at the centre of the banner's own rect, so the test does not depend on where the layout
    // puts it.
    const float x = float(rect.x + rect.width / 2), y = float(rect.y + rect.height / 2);
    input->handle(mouse_button(SDL_MOUSEBUTTONDOWN, x, y), 1920, 1080, 1);
    input->handle(mouse_button(SDL_MOUSEBUTTONUP, x, y), 1920, 1080, 1);
    s.engine.step_frame();
    EXPECT_EQ(openings, 1);
}

}  // namespace
}  // namespace vexo::window::ui
