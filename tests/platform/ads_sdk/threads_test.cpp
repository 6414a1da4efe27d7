// Run under ThreadSanitizer: ctest --preset tsan -R AdsSdkThreads
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ads_sdk/ads_sdk.h"
#include "platform/engine/engine.h"

namespace vexo::ads {
namespace {

// Game-side state as a game keeps it: plain fields, no atomics, no locks. SDK-thread
// handlers write it and the main thread reads and writes it between frames; only the
// SDK's hand-off orders those accesses.
struct GameSide {
    int loaded = 0;
    int failed_to_load = 0;
    int opened = 0;
    int closed = 0;
    int failed_to_show = 0;
    int rewards = 0;
    int64_t paid_micros = 0;
    int main_steps = 0;
    // Counts every answer of the static load, including those that bring no ad, so it can exceed
    // the number of ads put in waiting.
    int handed_over = 0;
    // Indexed by ad number, so each unit's fills can be compared on their own and not just in
    // total.
    std::vector<int> loaded_by_ad;
    std::vector<std::shared_ptr<RewardedInterstitialAd>> waiting;  // handed over, not shown yet
};

TEST(AdsSdkThreads, ThousandsOfLoadsShowsAndEventsWhileFramesRun) {
    Engine engine;
    engine.diagnostics().quiet = true;
    MobileAds& ads = engine.service<MobileAds>();
    FillPlan& plan = ads.plan();
    // About three frames on screen, so that many shows fit into the run.
    plan.on_screen_seconds = 0.05;
    plan.init_latency = 0;
    constexpr int kAds = 24;
    for (int i = 0; i < kAds; ++i) {
        UnitRule& rule = plan.unit("unit" + std::to_string(i));
        // The waits run from one frame for ad 0 to four for ad 3 and then repeat, which spreads
        // the answers over different frames.
        rule.latency = (1 + i % 4) / 60.0;  // every answer a frame or more away
        // False for ads 0, 5, 10, 15 and 20, which keeps the failed-to-load handler busy.
        rule.fill = i % 5 != 0;
        rule.no_fill_every = i % 3 == 0 ? 2 : 0;
    }

    // Declared before the ads whose handlers write to it, so it outlives them, and after the
    // engine, so any ads left in waiting are released first.
    GameSide game;
    game.loaded_by_ad.resize(kAds);
    std::vector<std::unique_ptr<InterstitialAd>> interstitials;
    std::vector<std::unique_ptr<RewardedAd>> rewarded;

    // Half the ads show straight from the SDK thread, half through the main-thread queue.
    auto wire = [&](auto& ad, int index) {
        // The index is captured by value because it is a parameter that is gone once wire returns.
        // The ad is captured by reference to an object that its owning vector keeps alive.
        ad.on_ad_loaded.add([&, index] {
            ++game.loaded;
            ++game.loaded_by_ad[index];
            if (index % 2 == 0)
                ad.show();
            else
                ads.post_to_main_thread([&] {
                    ++game.main_steps;
                    ad.show();
                });
        });
        ad.on_ad_failed_to_load.add([&](const AdError&) {
            ++game.failed_to_load;
            ad.load(AdRequest{});  // again, at once, from the SDK thread
        });
        ad.on_ad_opening.add([&] { ++game.opened; });
        ad.on_paid_event.add([&](const AdValue& v) { game.paid_micros += v.value_micros; });
        ad.on_ad_failed_to_show.add([&](const AdError&) {
            ++game.failed_to_show;
            // The reload takes the main-thread queue here, while a close reloads straight from its
            // handler, so load is called from both sides.
            ads.post_to_main_thread([&] {
                ++game.main_steps;
                ad.load(AdRequest{});
            });
        });
        ad.on_ad_closed.add([&] {
            ++game.closed;
            ad.load(AdRequest{});
        });
    };
    for (int i = 0; i < kAds; ++i) {
        const std::string unit = "unit" + std::to_string(i);
        // Parity also picks the route in wire: interstitials, with even numbers, show from the SDK
        // thread, and rewarded ads go through the main-thread queue.
        if (i % 2 == 0) {
            wire(*interstitials.emplace_back(std::make_unique<InterstitialAd>(ads, unit)), i);
        } else {
            auto& ad = *rewarded.emplace_back(std::make_unique<RewardedAd>(ads, unit));
            wire(ad, i);
            ad.on_user_earned_reward.add([&](const Reward&) { ++game.rewards; });
        }
    }

    // The first loads start from the initialization callback. The ads are already created and
    // wired by then, so no event can be missed.
    ads.initialize([&](const AdapterStatusMap&) {
        for (auto& ad : interstitials)
            ad->load(AdRequest{});
        for (auto& ad : rewarded)
            ad->load(AdRequest{});
    });

    BannerView banner(ads, "banner", BannerSize::Banner, BannerPosition::Top);
    int banner_answers = 0;
    banner.on_ad_loaded.add([&] { ++banner_answers; });

    constexpr int kFrames = 2000;
    int last_loaded = 0;
    for (int frame = 0; frame < kFrames; ++frame) {
        engine.step_frame();
        // Between frames the main thread reads what the SDK thread wrote.
        ASSERT_GE(game.loaded, last_loaded);
        ASSERT_LE(game.closed, game.opened);
        last_loaded = game.loaded;
        // Closed is queued on frames 0, 21 and 42 and Failed on 7, 14 and 28, and so on: 96 closes
        // and 190 failures over the run. Shows that find the queue empty take the default end.
        if (frame % 7 == 0)
            plan.queue_end(frame % 21 == 0 ? ShowEnd::Closed : ShowEnd::Failed);
        if (frame % 5 == 0) {
            banner.load(AdRequest{});
            if (frame % 10 == 0)
                banner.hide();
            else
                banner.show();
        }
        // A load is started on 223 of the 2000 frames, well above the hundred answers required at
        // the end.
        if (frame % 9 == 0)
            RewardedInterstitialAd::load(
                ads, "ri", AdRequest{},
                [&](std::shared_ptr<RewardedInterstitialAd> ad, const AdError*) {
                    ++game.handed_over;
                    if (ad)
                        game.waiting.push_back(std::move(ad));
                });
        if (frame % 13 == 0 && !game.waiting.empty()) {
            // This reward goes into the same counter as those of the rewarded ads, which matters
            // for the comparison at the end.
            game.waiting.back()->show([&](const Reward&) { ++game.rewards; });
            game.waiting.pop_back();  // dropped while its show is under way
        }
    }

    int fills = 0;
    int no_fills = 0;
    int shows = 0;
    int rewards = 0;
    for (int i = 0; i < kAds; ++i) {
        const UnitStats stats = ads.stats("unit" + std::to_string(i));
        fills += stats.fills;
        no_fills += stats.no_fills;
        shows += stats.shows;
        rewards += stats.rewards;
        // Checked per unit, since a load credited to the wrong ad would still leave the totals
        // equal.
        EXPECT_EQ(stats.fills, game.loaded_by_ad[i]);
    }
    EXPECT_EQ(fills, game.loaded);
    EXPECT_EQ(no_fills, game.failed_to_load);
    // The "ri" ads have no opening handler and their unit is not in the sum, so they are absent
    // from both sides.
    EXPECT_EQ(shows, game.opened);
    // Not an equality: the callbacks of the "ri" ads also add to the game's count, while the sum
    // covers only the 24 numbered units.
    EXPECT_GE(game.rewards, rewards);
    EXPECT_GT(game.loaded, 2000) << "a stress test needs thousands of events";
    EXPECT_GT(game.closed, 100);
    EXPECT_GT(game.failed_to_show, 100);
    EXPECT_GT(game.main_steps, 100);
    EXPECT_GT(game.handed_over, 100);
    EXPECT_GT(banner_answers, 100);
    EXPECT_GT(game.paid_micros, 0);
}

}  // namespace
}  // namespace vexo::ads
