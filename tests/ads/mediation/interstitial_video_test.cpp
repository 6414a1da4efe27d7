/*
 * Drives interstitials and videos through load, show and close, and checks log lines, status flags
 * and request counts. The fills are planned first, then the manager is started, run() lets the
 * loads and shows play out, and mark() sets the point from which since_mark() reads. Tier flags,
 * load status and counters are static, so they are shared by the manager and the tests and have to
 * be read at the right moment.
 */
#include <gtest/gtest.h>

#include "ads/mediation/ad_report.h"
#include "ads/mediation/ads_fixture.h"
#include "ads/mediation/constantss.h"
#include "gameplay/saved_keys.h"

namespace vexo::testing {
namespace {

using A = AdmobAdsManager;

class InterstitialTest : public AdsTest {
  protected:
    // The fills have to be set before start_manager(), because starting up already requests the
    // interstitial. With (false, false, true) the first two tiers fail and the low one is loaded
    // when this returns.
    AdmobAdsManager& manager_with(bool high, bool medium, bool low) {
        fill("test/interstitial-high", high);
        fill("test/interstitial-medium", medium);
        fill("test/interstitial-low", low);
        return start_manager();
    }
};

TEST_F(InterstitialTest, LowLoadedAfterHighAndMediumFailedIsTheOneShown) {
    AdmobAdsManager& m = manager_with(false, false, true);
    EXPECT_TRUE(A::Interstitial_Low);
    EXPECT_EQ(A::iAdStatus, AdLoadingStatus::Loaded);
    EXPECT_TRUE(m.IsInterstitialAdReady());
    EXPECT_TRUE(m.interstitial3->is_loaded());
    mark();
    m.ShowInterstitial();
    EXPECT_EQ(since_mark(), (std::vector<std::string>{
                                "Tolva >> Admob:iad:ShowCall_L_Ecmp", "Admob_iAd_ShowCall_L_Ecpm",
                                "Tolva >> Admob:iad:WillDisplay", "Admob_iAd_WillDisplay_L_Ecpm"}));
    EXPECT_TRUE(m.ForeGroundedAD);
    // Two frames are enough for the ad to be on screen but not to close it; the run(2) below
    // brings the close, after which the tier flag is back at high.
    frames(2);
    EXPECT_TRUE(Constantss::isAdPlaying);
    EXPECT_TRUE(logged("Tolva >> Admob:iad:Displayed_L_Ecpm"));
    run(2);
    EXPECT_FALSE(Constantss::isAdPlaying);
    EXPECT_TRUE(logged("Tolva >> Admob:iad:Closed_L_Ecpm"));
    EXPECT_TRUE(A::Interstitial_High);
}

TEST_F(InterstitialTest, TheClosedTiersObjectIsReplacedByAFreshOne) {
    AdmobAdsManager& m = manager_with(false, true, true);
    ASSERT_TRUE(A::Interstitial_Medium);
    // Kept only to compare addresses; it must not be dereferenced once the ad has closed, as the
    // manager then holds another object.
    const ads::InterstitialAd* before = m.interstitial2.get();
    m.ShowInterstitial();
    run(2);
    EXPECT_NE(m.interstitial2.get(), before);
    EXPECT_EQ(m.interstitial2->unit_id(), "test/interstitial-medium");
    EXPECT_FALSE(m.interstitial2->is_loaded());
    EXPECT_TRUE(A::Interstitial_High);
    EXPECT_EQ(A::iAdStatus, AdLoadingStatus::NotLoaded);
    // The failed high request's entry stays until a high-tier step answers it.
    EXPECT_EQ(A::mediumECPM.size(), 1u);
    EXPECT_FALSE(A::lowEcpm.has_entries());
}

// Asked again after a failed load, an object keeps one set of handlers: one failure, one
// line.
TEST_F(InterstitialTest, AnObjectAskedAgainReportsEachEventOnce) {
    AdmobAdsManager& m = manager_with(false, false, false);
    m.LoadInterstitial();
    run(1);
    // One failure comes from start-up and one from the second load. Handlers attached twice would
    // report the second failure twice and make this 3.
    EXPECT_EQ(count("Tolva >> Admob:iad:NoInventory_H_Ecpm :: Code: 3, Message: No fill."), 2u);
    EXPECT_EQ(AdReport::get(AdFormat::Interstitial, Tier::High, AdCounter::NoFills), 2);
}

TEST_F(InterstitialTest, RequestsAreDroppedByEachGuard) {
    // Start-up asks for a rewarded ad too; with no fill none is left loaded, and the
    // LoadRewardedVideo() below makes the second of the two requests counted.
    for (const char* unit : {"test/rewarded-high", "test/rewarded-medium", "test/rewarded-low"})
        fill(unit, false);
    AdmobAdsManager& m = manager_with(false, false, false);
    auto requests = [] {
        return AdReport::get(AdFormat::Interstitial, Tier::High, AdCounter::Requests);
    };
    const int64_t start = requests();
    A::iAdStatus = AdLoadingStatus::Loading;
    m.LoadInterstitial();
    // Takes the Loading status away again, so that only the remote switch can hold back the next
    // calls.
    A::iAdStatus = AdLoadingStatus::NoInventory;
    Constantss::adsRemoteConfigStatus = std::string("0");  // the literal: GCC 12 -Wrestrict
    m.LoadInterstitial();
    m.LoadVideo();
    m.LoadRewardedInterstitial();
    EXPECT_EQ(requests(), start);
    EXPECT_EQ(AdReport::get(AdFormat::Video, Tier::High, AdCounter::Requests), 0);
    EXPECT_EQ(AdReport::get(AdFormat::RewardedInterstitial, Tier::High, AdCounter::Requests), 0);
    // The remote switch leaves rewarded videos and banners alone; any text but "0" loads.
    m.LoadRewardedVideo();
    EXPECT_EQ(AdReport::get(AdFormat::Rewarded, Tier::High, AdCounter::Requests), 2);
    Constantss::adsRemoteConfigStatus = "";
    m.LoadInterstitial();
    EXPECT_EQ(requests(), start + 1);
}

TEST_F(InterstitialTest, ShowWithAdsOffDoesAndWritesNothing) {
    AdmobAdsManager& m = manager_with(true, true, true);
    // Written after all three tiers were set to fill and the manager was started, so the silence
    // comes from the subscription and not from a lack of ads.
    keys::Subscription.write(engine.store(), 1);
    mark();
    m.ShowInterstitial();
    m.LoadInterstitial();
    EXPECT_TRUE(since_mark().empty());
    EXPECT_FALSE(m.ForeGroundedAD);
}

class VideoTest : public AdsTest {};

TEST_F(VideoTest, EachTiersObjectIsMadeOnItsFirstLoad) {
    AdmobAdsManager& m = start_manager();
    EXPECT_FALSE(m.IsVideoAdReady());
    mark();
    // Before the first load there is no object to show: the call is logged but no WillDisplay line
    // follows.
    m.ShowVideo();
    EXPECT_EQ(since_mark(), (std::vector<std::string>{"Tolva >> Admob:vad:ShowCall_H_Ecpm",
                                                      "Admob_vAd_ShowCall_H_Ecpm"}));
    m.LoadVideo();
    ASSERT_TRUE(m.videoAd);
    EXPECT_FALSE(m.videoAd2);
    run(1);
    EXPECT_TRUE(m.IsVideoAdReady());
    EXPECT_TRUE(logged("Tolva >> Admob:vad:Loaded"));
    EXPECT_TRUE(logged("Admob_vAd_Loaded_H_ECPM"));
    m.ShowVideo();
    EXPECT_TRUE(logged("Tolva >> Admob:vad:WillDisplay"));
    EXPECT_FALSE(m.ForeGroundedAD);
    run(2);
    EXPECT_TRUE(logged("Tolva >> Admob:vad:Displayed_H_ECPM"));
    EXPECT_TRUE(logged("Tolva >> Admob:vad:Closed"));
    EXPECT_FALSE(m.videoAd->is_loaded());
}

TEST_F(VideoTest, TheWaterfallWalksDownOnlyAndStaysAtLow) {
    fill("test/video-high", false);
    fill("test/video-medium", false);
    fill("test/video-low", false);
    AdmobAdsManager& m = start_manager();
    m.LoadVideo();
    run(1);
    EXPECT_EQ(count("Tolva >> Admob:vad:NoInventory :: Code: 3, Message: No fill."), 3u);
    EXPECT_TRUE(A::Video_Low_Ecpm);
    EXPECT_FALSE(A::Video_High_Ecpm || A::Video_Medium_Ecpm);
    fill("test/video-low", true);
    mark();
    m.LoadVideo();
    run(1);
    EXPECT_EQ(since_mark().front(), "Tolva >> Admob:vad:LoadRequest_L_ECPM");
    EXPECT_TRUE(m.IsVideoAdReady());
    // The second load began at low, so high stays at its single request, while low has one from
    // the walk down and one from the retry.
    EXPECT_EQ(AdReport::get(AdFormat::Video, Tier::High, AdCounter::Requests), 1);
    EXPECT_EQ(AdReport::get(AdFormat::Video, Tier::Low, AdCounter::Requests), 2);
}

}  // namespace
}  // namespace vexo::testing
