// Run under ThreadSanitizer: ctest --preset tsan -R AdsSdkThreads
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ads_sdk/ads_sdk.h"
#include "platform/engine/engine.h"

namespace vexo::ads {
namespace {

// A front-end's view of the ads between frames, while the SDK thread shows, ends and
// loads ads and banners from its handlers and the player closes ads and taps banners.
TEST(AdsSdkThreads, AFrontEndReadsAndEndsAdsBetweenFramesWhileTheSdkRaisesEvents) {
    // Declared first and so destroyed last: the ads and banners below refer to its MobileAds
    // service and must be gone before it.
    Engine engine;
    engine.diagnostics().quiet = true;
    MobileAds& ads = engine.service<MobileAds>();
    ads.set_player_ends_full_screen_ads(true);
    FillPlan& plan = ads.plan();
    // At sixty frames a second this is about six frames on screen. The loop closes an ad only on
    // every twentieth frame, so many ads reach their own end and both ways of ending get
    // exercised.
    plan.on_screen_seconds = 0.1;
    plan.default_rule.latency = 1 / 60.0;

    // Plain game-side counts, written on the SDK thread and read on the main thread.
    int opened = 0, closed = 0, rewards = 0, banner_taps = 0, banner_closes = 0;
    // Each ad is held by pointer because its handlers capture it by reference: the vector may move
    // its elements as it grows, but the ad itself stays put.
    std::vector<std::unique_ptr<RewardedAd>> rewarded;
    std::vector<std::unique_ptr<InterstitialAd>> interstitials;
    auto wire = [&](auto& ad) {
        ad.on_ad_loaded.add([&] { ad.show(); });  // from the SDK thread
        ad.on_ad_opening.add([&] { ++opened; });
        // Eight ads compete for one screen, so refused shows are normal. Loading again keeps such
        // an ad in the cycle.
        ad.on_ad_failed_to_show.add([&](const AdError&) { ad.load(AdRequest{}); });
        ad.on_ad_closed.add([&] {
            ++closed;
            ad.load(AdRequest{});
        });
    };
    for (int i = 0; i < 4; ++i) {
        auto& ad = *rewarded.emplace_back(
            std::make_unique<RewardedAd>(ads, "rewarded" + std::to_string(i)));
        ad.on_user_earned_reward.add([&](const Reward&) { ++rewards; });
        wire(ad);
        wire(*interstitials.emplace_back(
            std::make_unique<InterstitialAd>(ads, "interstitial" + std::to_string(i))));
    }
    for (auto& ad : rewarded)
        ad->load(AdRequest{});
    for (auto& ad : interstitials)
        ad->load(AdRequest{});

    std::vector<std::unique_ptr<BannerView>> banners;
    for (BannerPosition position : {BannerPosition::Top, BannerPosition::BottomLeft}) {
        auto& banner = *banners.emplace_back(
            std::make_unique<BannerView>(ads, "banner", BannerSize::Banner, position));
        // A tap hides the banner, and the close handler below shows and reloads it, so taps can go
        // on through the whole run.
        banner.on_ad_opening.add([&] {
            ++banner_taps;
            banner.hide();
        });
        banner.on_ad_closed.add([&] {
            ++banner_closes;
            banner.show();
            banner.load(AdRequest{});
        });
        banner.load(AdRequest{});
    }

    int player_closes = 0, clicks = 0, frames_with_ad = 0;
    for (int frame = 0; frame < 3000; ++frame) {
        engine.step_frame();
        // This reads plain ints without a lock, so it holds only if the SDK thread has finished
        // its handlers for the frame when step_frame returns.
        ASSERT_LE(closed, opened);
        if (auto shown = ads.full_screen_ad_on_screen()) {
            ++frames_with_ad;
            ASSERT_TRUE(shown->player_decides);
            // The frame test comes first, so a close is tried on at most 150 of the 3000 frames.
            // The check below wants more than 50 to succeed.
            if (frame % 20 == 0 && ads.close_full_screen_ad())
                ++player_closes;
        }
        for (const VisibleBanner& banner : ads.visible_banners())
            if (frame % 11 == 0 && ads.click_banner(banner.id))
                ++clicks;
    }

    int shows = 0, counted_rewards = 0;
    // The sum takes in the banner unit too, while opened counts full-screen ads alone, so the
    // equality also requires that banners add no shows.
    for (const auto& [unit, stats] : ads.all_stats()) {
        shows += stats.shows;
        counted_rewards += stats.rewards;
    }
    EXPECT_EQ(shows, opened);
    EXPECT_EQ(counted_rewards, rewards);
    EXPECT_GE(opened - closed, 0);
    EXPECT_LE(opened - closed, 1) << "at most the ad on screen is still open";
    EXPECT_GT(player_closes, 50);
    EXPECT_GT(closed - player_closes, 50) << "some were waited out";
    EXPECT_GT(rewards, 10);
    EXPECT_GT(frames_with_ad, 1000);
    EXPECT_GT(clicks, 50);
    // The last tap may still be waiting for its close, so the two counts need not be equal.
    EXPECT_GE(banner_taps, banner_closes);
}

}  // namespace
}  // namespace vexo::ads
