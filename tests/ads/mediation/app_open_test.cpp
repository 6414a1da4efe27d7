/*
 * Tests two separate app-open paths that both stop offering an ad once it is four hours old. The
 * ad manager's own family needs a stored switch and explicit load and show calls, and falls
 * through price tiers. AppOpenAdManager is driven by the app's focus and pause events and draws
 * its unit from a list. Ages are tested by moving the stored load time back, since running the
 * clock for four hours would take 864,000 frames.
 */
#include <gtest/gtest.h>

#include <set>

#include "ads/mediation/ad_report.h"
#include "ads/mediation/ads_fixture.h"
#include "ads/mediation/app_open_ad_manager.h"
#include "gameplay/saved_keys.h"

namespace vexo::testing {
namespace {

using A = AdmobAdsManager;
constexpr double kHour = 3600;

// ---- The ad manager's app-open family ------------------------------------------------------

class AppOpenFamilyTest : public AdsTest {
  protected:
    // The stored switch must be on before LoadAppOpenAd, which otherwise returns without a
    // request. Half a second then covers the 0.1 s answer, so callers start with a loaded ad.
    AdmobAdsManager& ready_manager() {
        keys::canShowAppOpen.write(engine.store(), 1);
        AdmobAdsManager& m = start_manager();
        m.LoadAppOpenAd();
        run(0.5);
        return m;
    }
};

TEST_F(AppOpenFamilyTest, DormantUntilTheStoredSwitchIsOn) {
    AdmobAdsManager& m = start_manager();
    m.LoadAppOpenAd();
    m.ShowAppOpenAd();
    EXPECT_TRUE(logged("Returning from loading app open ad"));
    EXPECT_EQ(AdReport::get(AdFormat::AppOpen, Tier::High, AdCounter::Requests), 0);
}

TEST_F(AppOpenFamilyTest, AvailableForLessThanFourHours) {
    AdmobAdsManager& m = ready_manager();
    ASSERT_TRUE(m.appopenHighECPMLoaded);
    EXPECT_EQ(A::aoAdStatus, AdLoadingStatus::Loaded);
    const double now = engine.clock().utc_now();
    // The limit is strict: an age of 14,340 s is still available, one of exactly 14,400 s is not.
    m.AppOpenAdloadTime = now - (4 * kHour - 60);
    EXPECT_TRUE(m.IsAppOpenAdAvailable());
    m.AppOpenAdloadTime = now - 4 * kHour;
    EXPECT_FALSE(m.IsAppOpenAdAvailable());
}

// In a scene other than 2 to 5 the dismissal shows the small banner; a new ad is asked at
// once either way.
TEST_F(AppOpenFamilyTest, DismissalShowsTheSmallBannerOnlyOutsideScenesTwoToFive) {
    // Scene 1 stands for those outside the range and scene 3 for those inside it.
    for (int scene : {1, 3}) {
        // Both passes share one engine and the static ad state, so the second has to start from
        // fresh values.
        reset_ad_state_for_tests();
        go_to_scene(scene);
        AdmobAdsManager& m = ready_manager();
        // Marked after the first load, so that the load request looked for below can only be the
        // one that follows the dismissal.
        mark();
        m.ShowAppOpenAd();
        run(2);
        const auto log = since_mark();
        auto has = [&](const std::string& line) {
            return std::find(log.begin(), log.end(), line) != log.end();
        };
        EXPECT_TRUE(has("Tolva >> Admob:aoad:Closed_H_Ecpm")) << scene;
        EXPECT_EQ(has("Tolva >> Showing Small Banner After App Open Ad"), scene == 1) << scene;
        EXPECT_EQ(has("Tolva >> Admob:smallBanner:ShowCall_H_Ecpm"), scene == 1) << scene;
        EXPECT_TRUE(has("Tolva >> Admob:aoad:LoadRequest_H_Ecpm")) << scene;
        EXPECT_FALSE(m.isShowingAppOpenAd);
        // Removes this pass's manager before the next pass creates its own; otherwise two would
        // work on the same static tier state.
        engine.world().destroy_immediate(m.game_object());
    }
}

// A failed presentation drops the ad but leaves its loaded flag set; a later show then
// finds no object, and must neither crash nor show.
TEST_F(AppOpenFamilyTest, AShowAfterAFailedPresentationFindsNoObject) {
    AdmobAdsManager& m = ready_manager();
    // From here on no tier fills, so a load that follows the failed show cannot put a new object
    // in place.
    fill("test/app-open-high", false);
    fill("test/app-open-medium", false);
    fill("test/app-open-low", false);
    plan().queue_end(ads::ShowEnd::Failed);
    m.ShowAppOpenAd();
    run(1);
    EXPECT_TRUE(logged("Tolva >> Admob:aoad:FailedToShow_H_Ecpm"));
    EXPECT_TRUE(m.appopenHighECPMLoaded);
    EXPECT_FALSE(m.appOpenAdHigh);
    // With the tier at high and the high flag still set, the second show takes the path of a
    // loaded ad although the object is gone.
    EXPECT_TRUE(A::appOpen_High);
    mark();
    m.ShowAppOpenAd();
    run(1);
    const auto log = since_mark();
    EXPECT_EQ(std::count(log.begin(), log.end(), "Tolva >> Admob:aoad:WillDisplay_H_Ecpm"), 0);
}

// ---- AppOpenAdManager -------------------------------------------------------------------

class AppOpenAdManagerTest : public AdsTest {
  protected:
    // The unit list and switches are set before the object comes to life. Test mode is off by
    // default, so units come from `ids` unless a test asks otherwise.
    AppOpenAdManager& manager(std::vector<std::string> ids, bool ads_test = false) {
        GameObject& object = engine.world().create_unborn("AppOpen");
        auto& m = object.add_component<AppOpenAdManager>();
        m.ID = std::move(ids);
        m.ADs_Test = ads_test;
        m.ID_Test = "app-open-test";
        engine.world().bring_to_life(object);
        frames(1);  // the app's events reach behaviours past their first frame
        return m;
    }
    // The app goes away and comes back, as a phone reports it.
    void focus_change() { engine.set_application_focus(false); }
};

TEST_F(AppOpenAdManagerTest, TheFourHourRule) {
    AppOpenAdManager& m = manager({"a", "b", "c"});
    focus_change();
    run(0.5);
    ASSERT_TRUE(m.ad);
    const double now = engine.clock().utc_now();
    m.loadTime = now - (4 * kHour - 60);  // 3 h 59 min
    EXPECT_TRUE(m.IsAdAvailable());
    // The same pointer after the second focus change shows that the available ad was neither
    // replaced nor requested again.
    const auto* kept = m.ad.get();
    focus_change();  // still available: no new load
    run(0.5);
    EXPECT_EQ(m.ad.get(), kept);
    engine.set_application_paused(true);
    // Short enough to look while the ad is still up, as it stays on screen for one second; the
    // longer run below covers the dismissal and the next load.
    run(0.1);
    EXPECT_TRUE(logged("Displayed app open ad"));
    EXPECT_TRUE(m.isShowingAd);
    run(2);
    EXPECT_TRUE(logged("Closed app open ad"));
    EXPECT_FALSE(m.isShowingAd);
    // Coming back from the ad is a focus change: the next ad is loaded.
    auto requests = [] {
        return AdReport::get(AdFormat::AppOpenManager, Tier::High, AdCounter::Requests);
    };
    // One request for the first ad and one after its dismissal; the focus change in between added
    // none.
    EXPECT_EQ(requests(), 2);
    ASSERT_TRUE(m.ad);

    m.loadTime = engine.clock().utc_now() - 4 * kHour;  // exactly 4 h: no longer available
    EXPECT_FALSE(m.IsAdAvailable());
    engine.set_application_paused(true);
    run(0.1);
    // Still 1, from the first ad: the expired one is not presented.
    EXPECT_EQ(count("Displayed app open ad"), 1u);
    focus_change();
    // No frame runs between the focus change and this check, so the request has to be counted at
    // once.
    EXPECT_EQ(requests(), 3);
}

TEST_F(AppOpenAdManagerTest, TheUnitIsDrawnFromTheFirstThreeOrIsTheTestUnit) {
    AppOpenAdManager& m = manager({"a", "b", "c", "never"});
    std::set<int> drawn;
    // If the three are drawn evenly, sixty draws miss one of them with a chance below one in ten
    // billion, so the set comparison does not make the test flaky.
    for (int i = 0; i < 60; ++i) {
        m.chk();
        drawn.insert(m.xXx);
        EXPECT_EQ(m.AD_UNIT_ID, m.ID.at(size_t(m.xXx)));
    }
    EXPECT_EQ(drawn, (std::set<int>{0, 1, 2}));
    m.ADs_Test = true;
    // In test mode LoadAd takes ID_Test and makes no draw, so the last index stays as it was.
    const int last = m.xXx;
    m.LoadAd();
    EXPECT_EQ(m.AD_UNIT_ID, "app-open-test");
    EXPECT_EQ(m.xXx, last);
}

TEST_F(AppOpenAdManagerTest, FewerThanThreeUnitsAreReadInRange) {
    // An index drawn from three would run past a list of one, yet each draw has to end at the only
    // unit. An empty list must leave no ad and cause no failure.
    AppOpenAdManager& one = manager({"only"});
    for (int i = 0; i < 20; ++i) {
        one.chk();
        EXPECT_EQ(one.AD_UNIT_ID, "only");
    }
    AppOpenAdManager& none = manager({});
    none.LoadAd();
    run(0.5);
    EXPECT_FALSE(none.ad);
}

TEST_F(AppOpenAdManagerTest, APauseWhileShowingDoesNothingAndAdsOffDoNotStopIt) {
    keys::RemoveAds.write(engine.store(), 1);
    AppOpenAdManager& m = manager({"a", "b", "c"});
    focus_change();
    run(0.5);
    // An event with `false` shows the ad as well; the four-hour test uses `true` for the same
    // purpose. It is shown even though RemoveAds is set.
    engine.set_application_paused(false);
    run(0.1);
    ASSERT_TRUE(m.isShowingAd);
    // Falls within the ad's second on screen. The manager must not even attempt a show, so neither
    // the SDK's refusal nor a second display may be logged.
    engine.set_application_paused(true);
    run(0.1);
    EXPECT_FALSE(logged("Failed to present the ad (reason: Another full-screen ad is showing.)"));
    EXPECT_EQ(count("Displayed app open ad"), 1u);
}

TEST_F(AppOpenAdManagerTest, ALoadFailureKeepsTheOldState) {
    // Nothing was loaded before, so the state to be kept is an empty `ad`.
    AppOpenAdManager& m = manager({"a"});
    fill("a", false);
    focus_change();
    run(0.5);
    EXPECT_TRUE(logged("Failed to load the ad. (reason: No fill.)"));
    EXPECT_FALSE(m.ad);
}

}  // namespace
}  // namespace vexo::testing
