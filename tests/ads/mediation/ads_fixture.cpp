/*
 * Prepares the common ground of the ad tests: an engine with empty scenes, an ads SDK that answers
 * by plan, and a manager whose unit names are predictable. Tests derive from the fixture, start a
 * manager, steer single units through the fill plan, advance frames and then read the log. The ad
 * state is static and outlives each engine, so it is reset at both ends of a test.
 */
#include "ads/mediation/ads_fixture.h"

namespace vexo::testing {

// The names double as handles for the tests: unit_record("test") yields "test/medium-banner-high",
// the very string that fill() takes to make that unit fail.
AdmobId unit_record(const std::string& prefix) {
    AdmobId r;
    auto set = [&](std::string& field, const std::string& name) { field = prefix + "/" + name; };
    set(r.ADMOB_APP_ID, "app");
    set(r.ADMOB_INTERTITIAL_AD_ID_HIGH_ECPM, "interstitial-high");
    set(r.ADMOB_INTERTITIAL_AD_ID_MEDIUM_ECPM, "interstitial-medium");
    set(r.ADMOB_INTERTITIAL_AD_ID_LOW_ECPM, "interstitial-low");
    set(r.ADMOB_VIDEO_AD_ID_HIGH_ECPM, "video-high");
    set(r.ADMOB_VIDEO_AD_ID_MEDIUM_ECPM, "video-medium");
    set(r.ADMOB_VIDEO_AD_ID_LOW_ECPM, "video-low");
    set(r.ADMOB_BANNER_AD_ID_HIGH__ECPM, "banner-high");
    set(r.ADMOB_BANNER_AD_ID_MEDIUM__ECPM, "banner-medium");
    set(r.ADMOB_BANNER_AD_ID_LOW__ECPM, "banner-low");
    set(r.ADMOB_MEDIUMBANNER_AD_ID_HIGH__ECPM, "medium-banner-high");
    set(r.ADMOB_MEDIUMBANNER_AD_ID_MEDIUM__ECPM, "medium-banner-medium");
    set(r.ADMOB_MEDIUMBANNER_AD_ID_LOW__ECPM, "medium-banner-low");
    set(r.ADMOB_REWARDED_AD_ID_High_ECPM, "rewarded-high");
    set(r.ADMOB_REWARDED_AD_ID_Medium_ECPM, "rewarded-medium");
    set(r.ADMOB_REWARDED_AD_ID_Low_ECPM, "rewarded-low");
    set(r.ADMOB_REWARDED_INTERSTITIAL_AD_ID_High_ECPM, "rewarded-interstitial-high");
    set(r.ADMOB_REWARDED_INTERSTITIAL_AD_ID_Medium_ECPM, "rewarded-interstitial-medium");
    set(r.ADMOB_REWARDED_INTERSTITIAL_AD_ID_Low_ECPM, "rewarded-interstitial-low");
    set(r.ADMOB_APPOPEN_AD_ID_HIGH_ECPM, "app-open-high");
    set(r.ADMOB_APPOPEN_AD_ID_MEDIUM_ECPM, "app-open-medium");
    set(r.ADMOB_APPOPEN_AD_ID_LOW_ECPM, "app-open-low");
    return r;
}

AdsTest::AdsTest() {
    reset_ad_state_for_tests();
    engine.log().add_memory_sink();
    engine.diagnostics().quiet = true;
    // Six names give build indices 0 to 5, enough for go_to_scene to reach both sides of the scene
    // ranges that the ad code tells apart.
    engine.scenes().set_build_list({"Startup", "MainMenu", "GamePlay", "Three", "Four", "Five"});
    engine.scenes().set_source(&scenes);
    engine.scenes().load_now("Startup");
    // Quick answers unless a test says otherwise.
    plan().default_rule.latency = 0.1;
    plan().on_screen_seconds = 1;
}

AdsTest::~AdsTest() {
    reset_ad_state_for_tests();
}

AdmobAdsManager& AdsTest::add_manager(bool ads_test) {
    // Created unborn so that the test switch and both identifier records are in place before the
    // component's life begins.
    GameObject& object = engine.world().create_unborn("AdmobAdsManager");
    auto& manager = object.add_component<AdmobAdsManager>();
    manager.ADs_Test = ads_test;
    manager.TestAdmob_ID = unit_record("test");
    manager.AndroidAdmob_ID = unit_record("live");
    engine.world().bring_to_life(object);
    return manager;
}

AdmobAdsManager& AdsTest::start_manager(bool ads_test) {
    AdmobAdsManager& manager = add_manager(ads_test);
    // One second is 60 frames, well beyond the 0.1 s default latency.
    run(1);
    return manager;
}

void AdsTest::go_to_scene(int build_index) {
    // load_now returns an error text, empty on success. A failed ASSERT leaves only this helper,
    // so the calling test goes on; an index outside the list throws from at().
    ASSERT_EQ(engine.scenes().load_now(engine.scenes().build_list().at(size_t(build_index))), "");
}

std::vector<std::string> AdsTest::lines() {
    std::vector<std::string> out;
    for (const DebugLog::Line& line : engine.log().lines())
        out.push_back(line.text);
    return out;
}

size_t AdsTest::count(const std::string& line) {
    const auto all = lines();
    return size_t(std::count(all.begin(), all.end(), line));
}

std::vector<std::string> AdsTest::since_mark() {
    const auto all = lines();
    // The mark is capped at the current length, so a log that has become shorter gives an empty
    // result and not an iterator past its end.
    return std::vector<std::string>(all.begin() + std::ptrdiff_t(std::min(mark_, all.size())),
                                    all.end());
}

}  // namespace vexo::testing
