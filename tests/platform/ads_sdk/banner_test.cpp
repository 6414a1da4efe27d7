/*
 * Checks when a banner can be seen, when it counts an impression, and what a tap, a failed load or
 * destruction does to it. The tests compare the whole journal, and SetUp() adds the pause probe to
 * it, so an unexpected pause or focus hook would also make a comparison fail.
 */
#include "ads_fixture.h"

namespace vexo::ads::testing {
namespace {

using Strings = std::vector<std::string>;

class BannerTest : public AdsTest {
  protected:
    void SetUp() override { watch_app_pause(); }
    // Must come before banner, which refers to the object this wrapper owns.
    std::unique_ptr<AnyAd> ad = make(Kind::Banner);
    BannerView& banner = ad->banner();
};

TEST_F(BannerTest, ALoadedBannerIsVisibleAtItsPositionUnlessHidden) {
    EXPECT_FALSE(banner.is_visible()) << "nothing to show before an ad loaded";
    ad->load();
    engine.run_frames(30);
    EXPECT_EQ(journal, (Strings{"loaded", "paid 1000"})) << "the first sight is the impression";
    EXPECT_TRUE(banner.is_visible());
    EXPECT_EQ(banner.position(), BannerPosition::Top);
    EXPECT_EQ(banner.size(), BannerSize::Adaptive);
    banner.set_position(BannerPosition::BottomLeft);
    banner.hide();
    EXPECT_FALSE(banner.is_visible());
    EXPECT_EQ(banner.position(), BannerPosition::BottomLeft);
    banner.show();
    EXPECT_TRUE(banner.is_visible());
    engine.run_frames(5);
    EXPECT_EQ(journal.size(), 2u) << "show, hide and set_position raise nothing";
}

TEST_F(BannerTest, HiddenRightAfterTheRequestItWaitsForShow) {
    ad->load();
    // Hidden while the answer is still on its way: the load completes, but "paid" is missing until
    // the banner is first seen.
    banner.hide();
    engine.run_frames(30);
    EXPECT_TRUE(banner.is_loaded());
    EXPECT_FALSE(banner.is_visible());
    EXPECT_EQ(journal, Strings{"loaded"});
    banner.show();
    banner.hide();
    banner.show();
    engine.step_frame();
    EXPECT_EQ(journal, (Strings{"loaded", "paid 1000"})) << "one impression per loaded ad";
    // The banner is still set to show, so the new ad is seen at once and pays again without
    // another show().
    ad->load();
    engine.run_frames(30);
    EXPECT_EQ(journal, (Strings{"loaded", "paid 1000", "loaded", "paid 1000"}));
}

TEST_F(BannerTest, AFailedLoadLeavesNothingToSee) {
    // The first load succeeds so that the failing second one has a visible banner to take away.
    ad->load();
    engine.run_frames(30);
    ads.plan().set_unit_fill("unit", false, "No ad to show.");
    ad->load();
    engine.run_frames(30);
    EXPECT_EQ(journal.back(), "failed_to_load: Code: 3, Message: No ad to show.");
    EXPECT_FALSE(banner.is_visible());
}

TEST_F(BannerTest, ATapOpensAndClosesWithoutPausingTheApp) {
    ads.plan().on_screen_seconds = 1;
    // AnyAd does not journal these two events for banners, so the test adds them itself.
    banner.on_ad_opening.add([&] { journal.push_back("opening"); });
    banner.on_ad_closed.add([&] { journal.push_back("closed"); });
    banner.simulate_click();  // not loaded: nothing to tap
    ad->load();
    engine.run_frames(30);
    take_journal();
    banner.simulate_click();
    engine.run_frames(60);
    // The probe would have written "app.pause" or "app.blur" here had the tap paused the app or
    // taken its focus.
    EXPECT_EQ(journal, (Strings{"opening", "closed"}));
}

TEST_F(BannerTest, ADestroyedBannerLeavesTheScreenAndRaisesNothing) {
    ad->load();
    engine.run_frames(30);
    take_journal();
    banner.simulate_click();
    banner.destroy();
    banner.show();
    // Loading and showing after destroy() must bring neither a "loaded" entry nor a visible
    // banner.
    ad->load();
    engine.run_frames(60);
    EXPECT_FALSE(banner.is_visible());
    EXPECT_TRUE(journal.empty());
}

TEST(BannerSizes, AdaptiveForAnyWidth) {
    EXPECT_EQ(anchored_adaptive_banner_size(kFullWidth), BannerSize::Adaptive);
    EXPECT_EQ(anchored_adaptive_banner_size(320), BannerSize::Adaptive);
}

}  // namespace
}  // namespace vexo::ads::testing
