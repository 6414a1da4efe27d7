/*
 * Tests how the ads manager starts and how it reacts when the app comes back. The adapter cases
 * first set the plan and settings, then start the manager, whose initialisation goes through the
 * reported adapters and, depending on their names and states, sends consent, makes the ad objects
 * and requests the first loads. Later calls to load or to pause and resume are judged by log
 * lines, flags and request counts. Instance and the counters are static, so the cases that loop
 * over several managers reset them in between.
 */
#include <gtest/gtest.h>

#include "ads/mediation/ad_report.h"
#include "ads/mediation/ads_fixture.h"

namespace vexo::testing {
namespace {

using A = AdmobAdsManager;

// Counts high-tier requests only, so a value of 1 says nothing about the medium and low tiers.
int64_t requests(AdFormat format) {
    return AdReport::get(format, Tier::High, AdCounter::Requests);
}

class LifecycleTest : public AdsTest {};

TEST_F(LifecycleTest, TheTestSwitchChoosesTheRecordAndTheManagerOutlivesSceneLoads) {
    for (bool test_ids : {true, false}) {
        // Each pass starts from reset static state, and the manager added last, with the live ids,
        // is the one Instance must still name after the scene change.
        reset_ad_state_for_tests();
        AdmobAdsManager& manager = add_manager(test_ids);
        EXPECT_EQ(A::Instance.get(), &manager);
        EXPECT_EQ(manager.ADMOB_ID.ADMOB_INTERTITIAL_AD_ID_HIGH_ECPM,
                  test_ids ? "test/interstitial-high" : "live/interstitial-high");
        EXPECT_TRUE(manager.game_object().survives_scene_loads());
    }
    run(1);
    // Both managers initialise; the later one holds Instance.
    go_to_scene(1);
    ASSERT_TRUE(A::Instance);
    EXPECT_EQ(A::Instance->ADMOB_ID.ADMOB_REWARDED_AD_ID_Low_ECPM, "live/rewarded-low");
}

TEST_F(LifecycleTest, InitialisationWritesItsLinesAndRequestsTheFirstFourLoadsOnce) {
    // The ad network's adapter and a consent adapter, in both orders.
    for (bool applovin_first : {true, false}) {
        reset_ad_state_for_tests();
        const ads::AdapterStatus applovin{"ApplovinMediationAdapter", ads::AdapterState::Ready,
                                          "Ready."};
        const ads::AdapterStatus network{"NetworkMobileAdsAdapter", ads::AdapterState::Ready,
                                         "Ready."};
        plan().adapters = applovin_first ? ads::AdapterStatusMap{applovin, network}
                                         : ads::AdapterStatusMap{network, applovin};
        // Consents of the first pass may still be counted in the second, so the check below looks
        // for one more than this and not for a fixed number.
        const size_t consents = sdk().adapter_consents().size();
        mark();
        AdmobAdsManager& manager = start_manager();
        EXPECT_TRUE(manager.isAdmobInitialized);
        EXPECT_EQ(sdk().adapter_consents().size(), consents + 1);
        EXPECT_EQ(sdk().adapter_consent("ApplovinMediationAdapter"), true);
        const auto log = since_mark();
        EXPECT_EQ(std::count(log.begin(), log.end(), "Tolva >> Admob consent is send"), 1);
        EXPECT_EQ(std::count(log.begin(), log.end(),
                             "Tolva >> Adapter: NetworkMobileAdsAdapter is initialized."),
                  1);
        for (AdFormat f : {AdFormat::Interstitial, AdFormat::SmallAdaptiveBanner,
                           AdFormat::MediumBanner, AdFormat::Rewarded})
            EXPECT_EQ(requests(f), 1) << format_name(f);
        EXPECT_EQ(requests(AdFormat::SmallBanner), 0);
        EXPECT_TRUE(manager.interstitial && manager.interstitial2 && manager.interstitial3);
        EXPECT_TRUE(manager.rewardBasedVideoHighEcpm && manager.rewardBasedVideoLowEcpm);
        EXPECT_FALSE(manager.videoAd);
        engine.world().destroy_immediate(manager.game_object());
    }
    EXPECT_EQ(lines().front(), "Admob_Initializing");
}

TEST_F(LifecycleTest, AdaptersThatAreNotReadyAreOnlyLogged) {
    plan().adapters = {{"SomeAdapter", ads::AdapterState::NotReady, "Waiting."},
                       {"OddAdapter", ads::AdapterState(2), "Odd."}};
    AdmobAdsManager& manager = start_manager();
    EXPECT_FALSE(manager.isAdmobInitialized);
    EXPECT_TRUE(logged("Tolva >> Admob:Initialized"));
    EXPECT_TRUE(logged("Admob_Initialized"));
    EXPECT_TRUE(logged("Tolva >> Adapter: Waiting. not ready.Name=SomeAdapter"));
    // Counted once for two adapters: the NotReady one accounts for it, and the one in state 2 must
    // add neither this line nor the initialized one.
    EXPECT_EQ(count("Admob_Adapters_NotInitialized"), 1u);
    EXPECT_FALSE(logged("Tolva >> Adapter: OddAdapter is initialized."));
    // Not initialised: loads ask nothing; the rewarded video says so.
    manager.LoadInterstitial();
    manager.LoadRewardedVideo();
    EXPECT_TRUE(logged("Tolva >> Admob:rad:Load Not Active 0000"));
    EXPECT_EQ(requests(AdFormat::Interstitial) + requests(AdFormat::Rewarded), 0);
}

// Only the second network's adapter is ready: initialised without ad objects. Loads make
// the tier's object they need instead of failing on a missing one.
TEST_F(LifecycleTest, TheSecondNetworkAloneInitialisesAndLoadsMakeTheirObjects) {
    // The marker has to be set before the manager starts, as initialisation matches it against
    // adapter names: PartnerNetwork is contained in PartnerNetworkAdapter.
    engine.settings().set("second_network_marker", "PartnerNetwork");
    plan().adapters = {{"PartnerNetworkAdapter", ads::AdapterState::Ready, "Ready."}};
    AdmobAdsManager& manager = start_manager();
    EXPECT_TRUE(manager.isAdmobInitialized);
    EXPECT_FALSE(logged("Tolva >> Admob consent is send"));
    EXPECT_FALSE(manager.interstitial);
    // Start-up requests nothing here, unlike with the ad network's own adapter, so the loads below
    // are the first ones and have to create their objects.
    EXPECT_EQ(requests(AdFormat::Interstitial), 0);

    manager.LoadInterstitial();
    manager.LoadRewardedVideo();
    ASSERT_TRUE(manager.interstitial);
    ASSERT_TRUE(manager.rewardBasedVideoHighEcpm);
    run(1);
    EXPECT_TRUE(manager.IsInterstitialAdReady());
    EXPECT_TRUE(manager.IsRewardedAdReady());
}

TEST_F(LifecycleTest, AnEmptyMarkerNamesNoNetwork) {
    engine.settings().set("second_network_marker", "");
    plan().adapters = {{"AnyAdapter", ads::AdapterState::Ready, "Ready."}};
    AdmobAdsManager& manager = start_manager();
    EXPECT_FALSE(manager.isAdmobInitialized);
}

TEST_F(LifecycleTest, ANameWithBothMarkersRunsBothBranches) {
    engine.settings().set("second_network_marker", "Partner");
    // One adapter name that contains the marker Partner as well as the MobileAds part seen in the
    // ad network's adapter name; consent is still sent only once.
    plan().adapters = {{"MobileAdsPartner", ads::AdapterState::Ready, "Ready."}};
    AdmobAdsManager& manager = start_manager();
    EXPECT_TRUE(manager.isAdmobInitialized);
    EXPECT_EQ(count("Tolva >> Admob consent is send"), 1u);
}

TEST_F(LifecycleTest, LoadingHooksWriteTheirLinesAndInitAdmobInitialisesAgain) {
    AdmobAdsManager& manager = start_manager();
    manager.showLoading();
    manager.hideLoading();
    EXPECT_TRUE(logged("Tolva >> Showing loading Screen for App Open AD"));
    EXPECT_TRUE(logged("Tolva >> Hiding loading Screen After App Open AD"));
    manager.initAdmob();  // a second initialisation completes at once, without a fault
    run(0.1);
    EXPECT_FALSE(logged("E_Admob_Initialization"));
    EXPECT_EQ(count("Admob_Initializing"), 2u);
}

// ---- The app's return to the foreground ---------------------------------------------------

class ResumeTest : public AdsTest {
  protected:
    void SetUp() override {
        manager = &start_manager();
        // The hide line expected later needs a medium banner object, so a start without one
        // already fails in the setup.
        ASSERT_TRUE(manager->MediumBannerHighEcpm);
    }
    AdmobAdsManager* manager = nullptr;
};

TEST_F(ResumeTest, TheStartUpSceneChangesNothing) {
    manager->ForeGroundedAD = true;
    manager->appopenHighECPMLoaded = true;
    mark();
    // Still in the first scene, so the round trip must keep the flag and hide nothing, although
    // the own-ad flag and a loaded app-open flag are both set.
    engine.set_application_paused(true);
    engine.set_application_paused(false);
    EXPECT_TRUE(manager->ForeGroundedAD);
    EXPECT_TRUE(since_mark().empty());
}

TEST_F(ResumeTest, ElsewhereTheOwnAdsReturnClearsTheFlagAndLaterReturnsHideBanners) {
    go_to_scene(2);
    // Marks the coming return as the one from the manager's own ad. That return only clears the
    // flag; the banner is hidden from the next one on, as the steps below show: return, pause,
    // return, and only then the Hide line.
    manager->ForeGroundedAD = true;
    manager->appopenMediumECPMLoaded = true;
    mark();
    engine.set_application_paused(false);
    EXPECT_FALSE(manager->ForeGroundedAD);
    EXPECT_TRUE(since_mark().empty());
    engine.set_application_paused(true);  // going away does nothing
    EXPECT_TRUE(since_mark().empty());
    engine.set_application_paused(false);
    EXPECT_EQ(since_mark(), (std::vector<std::string>{"Tolva >> Admob:mediumBanner:Hide"}));
    // With no app-open ad loaded, the same return hides nothing, so the loaded flag is what
    // decides it.
    manager->appopenMediumECPMLoaded = false;
    mark();
    engine.set_application_paused(false);
    EXPECT_TRUE(since_mark().empty());
}

}  // namespace
}  // namespace vexo::testing
