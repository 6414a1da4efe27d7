/*
 * Tests how the ad manager's banners load hidden, appear on a show call and move down the price
 * tiers when a request fails. Tier flags, load statuses and reload events are static, while the
 * banner objects and loaded flags belong to the manager, and several tests set the two sides apart
 * on purpose. Results are read from the request counts and from the log lines written since a
 * mark.
 */
#include <gtest/gtest.h>

#include "ads/mediation/ad_report.h"
#include "ads/mediation/ads_fixture.h"
#include "gameplay/saved_keys.h"

namespace vexo::testing {
namespace {

using A = AdmobAdsManager;
using Pos = ads::BannerPosition;

class BannerTest : public AdsTest {
  protected:
    // Counts from the start of the test, so the loads the manager makes by itself at start-up are
    // included.
    int64_t requests(AdFormat format, Tier tier) {
        return AdReport::get(format, tier, AdCounter::Requests);
    }
};

TEST_F(BannerTest, LoadedHiddenAndShownAtTheGivenPosition) {
    AdmobAdsManager& m = start_manager();
    // Start-up has already loaded this banner without a call from the test. The check must stop
    // the test here, because the next line dereferences the object.
    ASSERT_TRUE(m.IsMediumBannerReady());
    ads::BannerView& banner = *m.MediumBannerHighEcpm;
    EXPECT_TRUE(banner.is_hidden());
    EXPECT_EQ(banner.size(), ads::BannerSize::MediumRectangle);
    m.ShowMbanner(Pos::Center);
    EXPECT_TRUE(banner.is_visible());
    EXPECT_EQ(banner.position(), Pos::Center);
    m.HideMediumBannerEvent();
    EXPECT_FALSE(banner.is_visible());
    EXPECT_EQ(m.SmallAdaptiveBannerhighEcpm->size(), ads::BannerSize::Adaptive);
}

// Two requests before either answers: two objects, two subscriptions, so a high failure
// asks the medium tier twice; the first medium object is replaced without being destroyed.
TEST_F(BannerTest, TwoMediumBannerRequestsAtHighFallThroughTwice) {
    fill("test/medium-banner-high", false, 0.5);
    AdmobAdsManager& m = add_manager();
    run(0.3);  // initialised; the first request is on its way
    // Puts the status back so that LoadMediumBanner accepts a second request while the first, with
    // its 0.5 s latency, is still unanswered.
    A::mediumBannerStatus = AdLoadingStatus::NotLoaded;
    m.LoadMediumBanner();
    EXPECT_EQ(A::MediumbannerMediumEcpm.size(), 2u);
    EXPECT_EQ(requests(AdFormat::MediumBanner, Tier::High), 2);
    // Long enough for both high failures and for the two medium answers that follow them.
    run(1);
    EXPECT_EQ(requests(AdFormat::MediumBanner, Tier::Medium), 2);
    EXPECT_TRUE(A::MediumBanner_Medium_Ecpm);
    EXPECT_TRUE(m.IsMediumBannerReady());
    EXPECT_EQ(count("Tolva >> Admob:mediumBanner:Loaded_M_Ecpm"), 2u);
}

// A failure arriving after its tier's entries were unsubscribed moves the tier but asks
// nothing: the reload event is empty.
TEST_F(BannerTest, ALateFailureMovesTheTierWithoutARequest) {
    AdmobAdsManager& m = start_manager();
    // The successful start-up load has removed its subscriptions; the rest of the test depends on
    // that.
    ASSERT_FALSE(A::MediumbannerMediumEcpm.has_entries());
    fill("test/medium-banner-high", false);
    // Loading through the banner object bypasses LoadMediumBanner, which would have subscribed a
    // reload for the next tier.
    m.MediumBannerHighEcpm->load(ads::AdRequest{});  // the loaded banner asks again, and fails
    run(0.5);
    EXPECT_TRUE(A::MediumBanner_Medium_Ecpm);
    EXPECT_FALSE(m.IsMediumBannerReady());
    EXPECT_EQ(requests(AdFormat::MediumBanner, Tier::Medium), 0);
}

TEST_F(BannerTest, AHandlerWhoseTierMovedOnChangesNothing) {
    AdmobAdsManager& m = start_manager();
    // Moves the tier to medium by hand while the high banner still exists. Its coming answer then
    // belongs to a tier that is no longer current.
    A::SmallAdaptiveBanner_Medium_Ecpm = true;
    A::smallAdaptiveBanner_High_Ecpm = false;
    // Cleared so that a handler acting on the late answer would be seen setting it again.
    m.isSmallAdaptiveBannerLoaded = false;
    mark();
    m.SmallAdaptiveBannerhighEcpm->load(ads::AdRequest{});
    run(0.5);
    EXPECT_TRUE(since_mark().empty());
    EXPECT_FALSE(m.isSmallAdaptiveBannerLoaded);
}

TEST_F(BannerTest, AShowAtLowWithoutAnObjectAsksForOne) {
    AdmobAdsManager& m = start_manager();
    // Each TierFlags refers to the manager's static flags, so only() on the loop's own copy still
    // moves the real tier to low.
    for (TierFlags flags :
         {TierFlags{A::smallAdaptiveBanner_High_Ecpm, A::SmallAdaptiveBanner_Medium_Ecpm,
                    A::SmallAdaptiveBanner_Low_Ecpm},
          TierFlags{A::SmallSmartBanner_High_Ecpm, A::SmallSmartBanner_Medium_Ecpm,
                    A::SmallSmartBanner_Low_Ecpm},
          TierFlags{A::MediumBanner_High_Ecpm, A::MediumBanner_Medium_Ecpm,
                    A::MediumBanner_Low_Ecpm}})
        flags.only(Tier::Low);
    mark();
    m.ShowSmallAdaptiveBanner(Pos::Top);
    m.ShowSmallSmartBanner(Pos::Top);
    m.ShowMediumBanner(Pos::BottomLeft);
    // The whole log is compared in order. Only the smart banner, which start-up did not load, goes
    // on to a load request.
    EXPECT_EQ(since_mark(),
              (std::vector<std::string>{
                  "Tolva >> Admob:smallAdaptiveBanner:ShowCall_L_Ecpm", "Admob_AB_ShowCall_L_Ecpm",
                  "Tolva >> Admob:smallAdaptiveBanner:AdNotLoaded_L_Ecpm",
                  "Tolva >> Admob:smallSmartBanner:ShowCall_L_Ecpm", "Admob_SMB_ShowCall_L_Ecpm",
                  "Tolva >> Admob:smallSmartBanner:AdNotLoaded",
                  "Tolva >> Admob:smallSmartBanner:LoadRequest_L_Ecpm", "Admob_SMB_Request_L_Ecpm",
                  "Tolva >> Admob:mediumBanner:ShowCall_L_Ecpm", "Admob_MB_ShowCall_L_Ecpm",
                  "Tolva >> Admob:mediumBanner:AdNotLoaded"}));
    // The adaptive and medium banners were loaded at high: their loads are refused.
    EXPECT_TRUE(m.SmallSmartBannerLowEcpm);
    run(0.5);
    EXPECT_TRUE(logged("Tolva >> Admob:smallSmartBanner:Loaded_L_Ecpm)"));
}

TEST_F(BannerTest, TheSmartBannerHidesOnlyItsCurrentTier) {
    AdmobAdsManager& m = start_manager();
    // Unlike the adaptive and medium banners, the smart and small ones are not loaded at start-up,
    // so both are requested here.
    m.LoadSmallSmartBanner();
    run(0.5);
    EXPECT_TRUE(logged("Tolva >> Admob:smallSmartBanner:LoadRequest"));
    EXPECT_TRUE(logged("Tolva >> Admob:smallSmartBanner:Loaded"));
    m.LoadSmallBanner();
    run(0.5);
    // The loaded object stays at high while the current tier becomes medium, where there is none.
    // Hiding must look at the current tier only, so the smart banner logs nothing and the small
    // banner, with its own tier, still logs its hide.
    A::SmallSmartBanner_High_Ecpm = false;
    A::SmallSmartBanner_Medium_Ecpm = true;
    mark();
    m.HideSmallSmartBannerEvent();  // no medium object: nothing
    m.HideSmallBannerEvent();
    EXPECT_EQ(since_mark(), (std::vector<std::string>{"Tolva >> Admob:smallBanner:Hide"}));
}

TEST_F(BannerTest, TheAdaptiveBannerStaysAtLowAfterFailingEverywhere) {
    // The adaptive banner draws on the plain banner units, so failing these three exhausts all its
    // tiers during start-up.
    for (const char* unit : {"test/banner-high", "test/banner-medium", "test/banner-low"})
        fill(unit, false);
    AdmobAdsManager& m = start_manager();
    EXPECT_TRUE(A::SmallAdaptiveBanner_Low_Ecpm);
    EXPECT_EQ(A::smallAdaptiveBannerStatus, AdLoadingStatus::NoInventory);
    m.LoadSmallAdaptiveBanner();
    run(0.5);
    // Start-up asked each tier once; the new load begins at low, where the tier stopped, which
    // makes 2 there and leaves high at 1.
    EXPECT_EQ(requests(AdFormat::SmallAdaptiveBanner, Tier::Low), 2);
    EXPECT_EQ(requests(AdFormat::SmallAdaptiveBanner, Tier::High), 1);
    // The medium banner of the same plan wraps back to high instead.
    EXPECT_TRUE(A::MediumBanner_High_Ecpm);
}

TEST_F(BannerTest, RefusedWithAdsOffAndShowsNothingWithoutAnObject) {
    AdmobAdsManager& m = start_manager();
    mark();
    m.ShowSbanner(Pos::Top);
    // With ads on, the call itself is logged even though there is no small banner to show. Once
    // RemoveAds is stored, neither the load nor the show gets as far as a log line.
    EXPECT_EQ(since_mark(), (std::vector<std::string>{"Tolva >> Admob:smallBanner:ShowCall_H_Ecpm",
                                                      "Admob_SB_ShowCall_H_Ecpm"}));
    keys::RemoveAds.write(engine.store(), 1);
    mark();
    m.LoadSmallBanner();
    m.ShowSbanner(Pos::Top);
    EXPECT_TRUE(since_mark().empty());
}

}  // namespace
}  // namespace vexo::testing
