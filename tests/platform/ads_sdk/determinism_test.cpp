/*
 * Plays one scripted session twice, each time with a new engine, and requires both logs to be
 * identical. Every event is stamped with its frame number, so a shift in timing fails the test
 * just as a change of order does. Loads start in the initialisation callback, handlers then chain
 * further loads and shows, and a loop over 900 frames adds calls at fixed frames. The request and
 * show totals close the log.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "platform/ads_sdk/ads_sdk.h"
#include "platform/engine/engine.h"

namespace vexo::ads {
namespace {

// A small game against the SDK: a three-tier interstitial waterfall driven from the SDK
// thread, rewarded videos reloaded from the main-thread queue, a banner, a rewarded
// interstitial handed over by the SDK, and a plan that mixes answers, latencies and ends.
// Returns every event with its frame.
std::vector<std::string> play_session() {
    Engine engine;
    engine.diagnostics().quiet = true;
    MobileAds& ads = engine.service<MobileAds>();
    FillPlan& plan = ads.plan();
    // The top tier never fills, which forces the waterfall down to inter-medium. "inter-low" and
    // "ri" get no settings here and run on the plan's defaults.
    plan.set_unit_fill("inter-high", false, std::nullopt, 0.3);
    plan.set_unit_fill("inter-medium", true, std::nullopt, 0.2);
    plan.unit("inter-medium").no_fill_every = 2;
    plan.set_unit_fill("reward", true, std::nullopt, 0.4);
    plan.set_unit_fill("banner", true, std::nullopt, 0.1);
    plan.on_screen_seconds = 0.75;
    // The ends are queued on the plan as a whole and not on one unit, so the order in which ads
    // are shown matters to the log.
    for (ShowEnd end : {ShowEnd::Watched, ShowEnd::Closed, ShowEnd::Watched, ShowEnd::Failed})
        plan.queue_end(end);

    std::vector<std::string> log;
    auto note = [&](const std::string& what) {
        log.push_back(fmt::format("{} {}", engine.clock().frame_count(), what));
    };

    const std::vector<std::string> tiers{"inter-high", "inter-medium", "inter-low"};
    std::vector<std::unique_ptr<InterstitialAd>> interstitials;
    // Index of the tier that the frame loop loads next. The handlers change it, so they and the
    // loop share it by reference.
    size_t tier = 0;
    for (size_t t = 0; t < tiers.size(); ++t) {
        auto& ad = interstitials.emplace_back(std::make_unique<InterstitialAd>(ads, tiers[t]));
        // t is captured by value because the loop variable is gone when the handler runs. The
        // handlers go through interstitials[t] and not through ad, since that reference may dangle
        // once the vector grows.
        ad->on_ad_loaded.add([&, t] {
            note(tiers[t] + " loaded");
            ads.post_to_main_thread([&, t] { interstitials[t]->show(); });
        });
        ad->on_ad_failed_to_load.add([&, t](const AdError& e) {
            note(tiers[t] + " " + e.text());
            // Tier 0 leads to 1 and tier 1 to 2, while (2 + 1) % 3 gives 0. Zero ends the descent,
            // so a refusal by the last tier does not start again at the top.
            tier = (t + 1) % tiers.size();
            if (tier != 0)
                interstitials[tier]->load(AdRequest{});  // down the waterfall at once
        });
        ad->on_ad_opening.add([&, t] { note(tiers[t] + " opening"); });
        // A failed show leaves tier where it is; only a closed ad or a refusal by the last tier
        // brings it back to 0.
        ad->on_ad_failed_to_show.add([&, t](const AdError& e) { note(tiers[t] + " " + e.text()); });
        ad->on_ad_closed.add([&, t] {
            note(tiers[t] + " closed");
            tier = 0;
        });
    }

    RewardedAd reward(ads, "reward");
    reward.on_ad_loaded.add([&] { note("reward loaded"); });
    reward.on_user_earned_reward.add(
        [&](const Reward& r) { note(fmt::format("reward {}", r.amount)); });
    reward.on_ad_closed.add([&] {
        note("reward closed");
        ads.post_to_main_thread([&] { reward.load(AdRequest{}); });
    });
    reward.on_ad_failed_to_show.add([&](const AdError& e) { note("reward " + e.text()); });

    BannerView banner(ads, "banner", BannerSize::MediumRectangle, BannerPosition::BottomLeft);
    banner.on_ad_loaded.add([&] { note("banner loaded"); });
    banner.on_paid_event.add(
        [&](const AdValue& v) { note(fmt::format("banner paid {}", v.value_micros)); });

    // Keeps the ad alive after the callback returns, until it is shown in the frame loop.
    std::shared_ptr<RewardedInterstitialAd> handed_over;

    ads.initialize([&](const AdapterStatusMap& adapters) {
        note("initialised with " + adapters.at(0).class_name);
        interstitials[0]->load(AdRequest{});
        reward.load(AdRequest{});
        banner.load(AdRequest{});
        // With the banner hidden straight after its request, "banner loaded" comes early but
        // "banner paid" has to wait for the show() at frame 100.
        banner.hide();
        RewardedInterstitialAd::load(
            ads, "ri", AdRequest{},
            [&](std::shared_ptr<RewardedInterstitialAd> ad, const AdError*) {
                note("ri handed over");
                handed_over = std::move(ad);
                handed_over->on_ad_did_dismiss_full_screen_content.add(
                    [&] { note("ri dismissed"); });
                handed_over->on_ad_failed_to_present_full_screen_content.add(
                    [&](const AdError& e) { note("ri " + e.text()); });
            });
    });

    for (int frame = 0; frame < 900; ++frame) {
        engine.step_frame();
        if (frame == 100)
            banner.show();
        if (frame == 200 || frame == 550 || frame == 750)
            reward.show();
        // The pointer stays null until the SDK has answered, so the show is skipped if no ad has
        // arrived by then.
        if (frame == 300 && handed_over)
            handed_over->show([&](const Reward&) { note("ri reward"); });
        if (frame == 400 || frame == 600)
            interstitials[tier]->load(AdRequest{});
    }
    // These lines carry no frame number. They make the two runs differ even if only a counter
    // changed.
    for (const auto& [unit, stats] : ads.all_stats())
        log.push_back(fmt::format("{}: {} requests {} fills {} no-fills {} shows {} rewards", unit,
                                  stats.requests, stats.fills, stats.no_fills, stats.shows,
                                  stats.rewards));
    return log;
}

TEST(AdsSdkDeterminism, TwoRunsGiveTheSameEventLog) {
    const std::vector<std::string> first = play_session();
    const std::vector<std::string> second = play_session();
    EXPECT_EQ(first, second);
    // Two empty or nearly empty logs would also be equal, so a minimum length is required.
    EXPECT_GT(first.size(), 30u);
    // Pin the part a change of the hand-off order would move.
    ASSERT_GE(first.size(), 6u);
    // The frames follow from the plan at 60 frames a second, counted from initialisation in frame
    // 15. The banner's 0.1 s is 6 frames, giving 21; inter-high's 0.3 s is 18, giving 33; the
    // reward's 0.4 s is 24, giving 39. inter-medium is requested in frame 33 and takes 0.2 s, or
    // 12 frames, giving 45.
    EXPECT_EQ(
        std::vector<std::string>(first.begin(), first.begin() + 6),
        (std::vector<std::string>{"15 initialised with MobileAdsAdapter", "21 banner loaded",
                                  "33 inter-high Code: 3, Message: No fill.", "39 reward loaded",
                                  "45 ri handed over", "45 inter-medium loaded"}));
}

}  // namespace
}  // namespace vexo::ads
