/*
 * Runs the rewarded and rewarded interstitial paths of the ads manager against the fixture's SDK,
 * from the load to the payment. A test decides which units fill before the manager starts and how
 * a show ends before the show, then steps time with run and reads the flags, the log and the
 * report. A rewarded show leaves its immediate answer in the LoadReward key, while the payment
 * comes later through the callback. Callbacks made by pay add to one counter, so a payment made
 * twice would be seen as well as a missing one.
 */
#include <gtest/gtest.h>

#include "ads/mediation/ad_report.h"
#include "ads/mediation/ads_fixture.h"
#include "gameplay/saved_keys.h"

namespace vexo::testing {
namespace {

using A = AdmobAdsManager;

class RewardedTest : public AdsTest {
  protected:
    int load_reward() { return keys::LoadReward.read(engine.store()); }
    int paid = 0;
    // The callback captures the fixture, so it must not run after the test has ended.
    RewardUserDelegate pay() {
        return [this] { ++paid; };
    }
};

TEST_F(RewardedTest, TheRewardIsPaidOnlyWhenEarnedAndOnTheMainThread) {
    AdmobAdsManager& m = start_manager();
    ASSERT_TRUE(m.IsRewardedAdReady());
    std::thread::id paid_on;
    // Starts from the opposite value, so the 1 below can only have been written by the show.
    keys::LoadReward.write(engine.store(), 0);
    m.ShowRewardedVideo([&] {
        ++paid;
        paid_on = std::this_thread::get_id();
    });
    EXPECT_EQ(load_reward(), 1);
    EXPECT_TRUE(m.ForeGroundedAD);
    run(0.5);
    // Half a second in, the status is already free but nothing is paid yet; the payment is seen
    // only by 1.5 s.
    EXPECT_EQ(paid, 0);
    EXPECT_EQ(A::rAdStatus, AdLoadingStatus::NotLoaded);
    run(1);
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(paid_on, std::this_thread::get_id());
    EXPECT_TRUE(logged("Admob_rAd_Reward_H_Ecpm"));
    EXPECT_EQ(AdReport::get(AdFormat::Rewarded, Tier::High, AdCounter::Requests), 2);
}

TEST_F(RewardedTest, WithNothingLoadedTheCallbackIsStoredAndTheAnswerIsZero) {
    // All three tiers must refuse before the manager starts, because it already loads then and a
    // lower tier would step in for a higher one.
    for (const char* unit : {"test/rewarded-high", "test/rewarded-medium", "test/rewarded-low"})
        fill(unit, false);
    AdmobAdsManager& m = start_manager();
    keys::LoadReward.write(engine.store(), 1);
    mark();
    m.ShowRewardedVideo(pay());
    EXPECT_EQ(load_reward(), 0);
    EXPECT_TRUE(A::NotifyReward);
    // The whole list is compared, so any further line written by this show would fail the test.
    EXPECT_EQ(since_mark(), (std::vector<std::string>{"Tolva >> Admob:rad:ShowCall",
                                                      "Admob_rAd_ShowCall_H_Ecpm"}));
    run(1);
    EXPECT_EQ(paid, 0);
}

TEST_F(RewardedTest, ALaterShowReplacesTheStoredCallback) {
    AdmobAdsManager& m = start_manager();
    int first = 0;
    // The first call puts the ad on screen and stores its callback. The second finds no ad ready
    // and answers 0, but still takes over the stored callback, so the one ad that finishes pays
    // the second caller.
    m.ShowRewardedVideo([&] { ++first; });
    m.ShowRewardedVideo(pay());  // the ad is already on its way: LoadReward 0
    EXPECT_EQ(load_reward(), 0);
    run(2);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(paid, 1);
}

TEST_F(RewardedTest, AFailedShowFreesTheStatusAndPaysNothing) {
    AdmobAdsManager& m = start_manager();
    plan().queue_end(ads::ShowEnd::Failed);
    m.ShowRewardedVideo(pay());
    run(1);
    EXPECT_TRUE(logged("Tolva >> Admob:rad:FailedToShow"));
    EXPECT_EQ(A::rAdStatus, AdLoadingStatus::NotLoaded);
    EXPECT_EQ(paid, 0);
    EXPECT_TRUE(A::RewardVideo_High_ECPM);
}

TEST_F(RewardedTest, RewardedVideosStayOnWhenAdsAreSwitchedOff) {
    keys::RemoveAds.write(engine.store(), 1);
    AdmobAdsManager& m = start_manager();
    EXPECT_TRUE(m.IsRewardedAdReady());
    m.ShowRewardedVideo(pay());
    run(2);
    EXPECT_EQ(paid, 1);
    // No interstitial was requested, which shows that the switch did take effect and that rewarded
    // ads are exempt from it.
    EXPECT_EQ(AdReport::get(AdFormat::Interstitial, Tier::High, AdCounter::Requests), 0);
}

// ---- Rewarded interstitial --------------------------------------------------------------

class RewardedInterstitialTest : public RewardedTest {};

TEST_F(RewardedInterstitialTest, TheWrapperRequestsWhenNothingIsReadyAndShowsOnceLoaded) {
    AdmobAdsManager& m = start_manager();
    m.showRewardedVideoAd(pay());
    // The callback of this first call is not kept, so the single payment at the end belongs to the
    // second call.
    EXPECT_FALSE(A::NotifyReward);
    EXPECT_TRUE(logged("Tolva >> Admob:riad:LoadRequest_H_Ecpm"));
    EXPECT_EQ(A::riAdStatus, AdLoadingStatus::Loading);
    run(0.5);
    EXPECT_TRUE(logged("Tolva >> Admob:riad:Loaded_H_ECPM"));
    EXPECT_TRUE(m.rewardedInterstitialHighECPMLoaded);
    EXPECT_EQ(A::riAdStatus, AdLoadingStatus::Loading);  // a load leaves it there
    m.showRewardedVideoAd(pay());
    EXPECT_TRUE(logged("Tolva >> Admob:riad:WillDisplay_H_ECPM"));
    EXPECT_TRUE(m.ForeGroundedAD);
    run(2);
    EXPECT_TRUE(logged("Tolva >> Admob:riad:Closed_H_Ecpm"));
    EXPECT_EQ(paid, 1);
    // Reloaded from the top at once.
    EXPECT_EQ(count("Tolva >> Admob:riad:LoadRequest_H_Ecpm"), 2u);
}

TEST_F(RewardedInterstitialTest, DismissalPaysEvenWhenClosedEarly) {
    AdmobAdsManager& m = start_manager();
    m.LoadRewardedInterstitial();
    run(0.5);
    // The end is Closed, not a full watch; this format pays on the dismissal itself.
    plan().queue_end(ads::ShowEnd::Closed);
    m.ShowRewardedInterstitialAd(pay());
    run(2);
    EXPECT_EQ(paid, 1);
}

// A paid event that comes before the dismissal must not move the tier away from the
// medium ad being dismissed: it still pays, clears its loaded flag and reloads.
TEST_F(RewardedInterstitialTest, APaidEventBeforeAMediumDismissalKeepsItsTier) {
    fill("test/rewarded-interstitial-high", false);
    plan().paid_event = ads::PaidEvent::AtEnd;
    AdmobAdsManager& m = start_manager();
    m.LoadRewardedInterstitial();
    // Twice the wait of the high tier tests, since the high unit has to answer no fill before the
    // medium one is asked.
    run(1);
    ASSERT_TRUE(m.rewardedInterstitialMediumECPMLoaded);
    ASSERT_TRUE(A::RewardInterstitial_Medium_Ecpm);
    EXPECT_TRUE(logged("Failed to load the ad. (reason: No fill.)"));
    EXPECT_TRUE(logged("Tolva >> Admob:riad:NoInventory_H_Ecpm :: Code: 3, Message: No fill."));
    m.ShowRewardedInterstitialAd(pay());
    run(2);
    EXPECT_TRUE(logged("Rewarded interstitial ad has received a paid event."));
    EXPECT_TRUE(logged("Tolva >> give reward to user after watching riAd_M_Ecpm"));
    EXPECT_TRUE(logged("Tolva >> Admob:riad:Closed_M_Ecpm"));
    EXPECT_EQ(paid, 1);
    // Reloaded from the top, and down to a fresh medium ad again.
    EXPECT_EQ(count("Tolva >> Admob:riad:LoadRequest_H_Ecpm"), 2u);
    EXPECT_EQ(count("Tolva >> Admob:riad:Loaded_M_ECPM"), 2u);
}

TEST_F(RewardedInterstitialTest, AFailedPresentationWritesItsLinesAndPaysNothing) {
    fill("test/rewarded-interstitial-high", false);
    AdmobAdsManager& m = start_manager();
    m.LoadRewardedInterstitial();
    run(1);
    plan().queue_end(ads::ShowEnd::Failed);
    m.ShowRewardedInterstitialAd(pay());
    run(1);
    EXPECT_TRUE(logged("Rewarded interstitial ad has failed to present."));
    EXPECT_TRUE(logged("Tolva >> Admob:riad:FailedToShow:MECPM"));
    EXPECT_EQ(A::riAdStatus, AdLoadingStatus::NotLoaded);
    EXPECT_EQ(paid, 0);
}

}  // namespace
}  // namespace vexo::testing
