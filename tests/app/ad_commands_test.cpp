/*
 * Runs lines of scenario text through the parser and the runner against a live ad manager, and
 * checks the status and message that come back. The fixture sets up the ad service before it
 * brings the manager to life, so the manager's first loads already follow the test's rules. Rows
 * build on each other: a banner loaded or shown by one line is what later lines look for or tap.
 * Frames are run between groups of rows to let loads, taps and shows take effect, and the debug
 * log then tells what happened.
 */
#include <gtest/gtest.h>

#include "ads/mediation/admob_ads_manager.h"
#include "ads/mediation/register_ads_mediation_types.h"
#include "app/scenario/runner.h"
#include "app_test_support.h"
#include "platform/ads_sdk/ads_sdk.h"
#include "platform/engine/engine.h"

namespace vexo::testing {
namespace {

using namespace vexo::scenario;
using Status = Outcome::Status;

// Lets the engine load a scene by name while adding nothing to it, so the fixture's own object is
// all the scene needs.
class NoScenes : public SceneSource {
  public:
    std::string build(Engine&, const std::string&) override { return {}; }
};

// One scenario line with its expected result. The message is looked for as a part of the real one,
// so a row needs to give only the telling words.
struct Step {
    const char* line;
    Status status;
    const char* message = "";  // part of the failure or error message
};

// The ad manager through its first loads, with units named "test/<format>-high" and so on.
class AdCommands : public ::testing::Test {
  protected:
    void SetUp() override {
        register_ads_mediation_types();
        reset_ad_state_for_tests();
        engine.log().add_memory_sink();
        engine.diagnostics().quiet = true;
        engine.scenes().set_build_list({"Startup"});
        engine.scenes().set_source(&scenes);
        engine.scenes().load_now("Startup");
        // Set before the manager exists, because it starts loading as soon as it comes to life.
        ads::FillPlan& plan = engine.service<ads::MobileAds>().plan();
        plan.default_rule.latency = 0.1;
        plan.on_screen_seconds = 1;
        // The object is created unborn so that its fields can be filled in first; bring_to_life()
        // below then starts the manager with the test's unit names.
        GameObject& object = engine.world().create_unborn("AdmobAdsManager");
        auto& manager = object.add_component<AdmobAdsManager>();
        manager.ADs_Test = true;
        // Both sets get the same names, so the names expected in messages do not depend on which
        // set the manager reads.
        for (auto* units : {&manager.TestAdmob_ID, &manager.AndroidAdmob_ID}) {
            units->ADMOB_BANNER_AD_ID_HIGH__ECPM = "test/banner-high";
            units->ADMOB_BANNER_AD_ID_MEDIUM__ECPM = "test/banner-medium";
            units->ADMOB_BANNER_AD_ID_LOW__ECPM = "test/banner-low";
            units->ADMOB_MEDIUMBANNER_AD_ID_HIGH__ECPM = "test/medium-banner-high";
            units->ADMOB_MEDIUMBANNER_AD_ID_MEDIUM__ECPM = "test/medium-banner-medium";
            units->ADMOB_MEDIUMBANNER_AD_ID_LOW__ECPM = "test/medium-banner-low";
            units->ADMOB_REWARDED_INTERSTITIAL_AD_ID_High_ECPM = "test/ri-high";
        }
        engine.world().bring_to_life(object);
        engine.run_frames(60);
    }
    void TearDown() override { reset_ad_state_for_tests(); }

    // Each row runs after the ones above it.
    void run_steps(std::initializer_list<Step> steps) {
        // A row that does not match is reported with its line and the rest still run, so one early
        // failure can cause others further down.
        for (const Step& s : steps) {
            Outcome outcome = runner.execute(parse_line(s.line));
            EXPECT_EQ(outcome.status, s.status) << s.line << ": " << outcome.message;
            EXPECT_NE(outcome.message.find(s.message), std::string::npos)
                << s.line << ": " << outcome.message;
        }
    }
    // Compares the whole text of a log line, so a part of a message is not found.
    bool logged(const std::string& text) {
        for (const DebugLog::Line& line : engine.log().lines())
            if (line.text == text)
                return true;
        return false;
    }

    // Declared before the runner, which is built with its address.
    Engine engine;
    NoScenes scenes;
    Runner runner{Environment{&engine, {}, nullptr}};
};

TEST_F(AdCommands, BannersAreSeenWhereTheyAreShownAndTappedByFormat) {
    // Failed means that an expectation was understood but did not hold; Error means that the line
    // could not be carried out, as with a tap when no banner is visible.
    run_steps({
        {"expect banner banner hidden", Status::Ok},
        {"expect banner banner visible", Status::Failed, "found none visible"},
        {"ads tap banner", Status::Error, "no banner is visible to tap"},
        {"call AdmobAdsManager.LoadSmallBanner", Status::Ok},
    });
    engine.run_frames(30);
    // Positions match exactly: a banner at top_right does not count as top, so "hidden top" holds
    // while it is on screen. A failed check names the banner it found and where.
    run_steps({
        {"call AdmobAdsManager.ShowSmallBanner top_right", Status::Ok},
        {"expect banner banner visible", Status::Ok},
        {"expect banner banner visible top_right", Status::Ok},
        {"expect banner banner hidden top", Status::Ok},
        {"expect banner banner visible bottom", Status::Failed,
         "found \"test/banner-high\" at top_right"},
        {"expect banner banner hidden", Status::Failed, "found \"test/banner-high\" at top_right"},
        {"expect banner medium_banner hidden", Status::Ok},
        {"expect banner banner visible middle", Status::Error, "POSITION is top, bottom"},
        {"ads tap medium_banner", Status::Error, "no medium_banner is visible to tap"},
        {"ads tap small", Status::Error, "FORMAT is banner or medium_banner"},
        {"ads tap banner", Status::Ok},
    });
    // The tap is logged as displayed almost at once and as closed only later, so the two are
    // waited for separately.
    engine.run_frames(2);
    EXPECT_TRUE(logged("Tolva >> Admob:smallBanner:Displayed_H_Ecpm"));
    engine.run_frames(70);
    EXPECT_TRUE(logged("Tolva >> Admob:smallBanner:Closed_H_Ecpm"));
}

TEST_F(AdCommands, ShowsGiveTheRewardedOnesACallbackThatSaysItRan) {
    run_steps({
        {"ads show", Status::Error, "usage: ads show"},
        {"ads show banner", Status::Error, "FORMAT is interstitial, video, rewarded"},
        {"call AdmobAdsManager.LoadRewardedInterstitial", Status::Ok},
    });
    engine.run_frames(30);
    // Queued before the show, so that this ad ends as watched and its reward is due.
    engine.service<ads::MobileAds>().plan().queue_end(ads::ShowEnd::Watched);
    run_steps({{"ads show rewarded_interstitial", Status::Ok}});
    // The command returns when the show has been asked for; the callback must not have run until
    // the ad has been watched.
    EXPECT_FALSE(logged("Scenario: the rewarded_interstitial reward callback ran"));
    engine.run_frames(120);
    EXPECT_TRUE(logged("Scenario: the rewarded_interstitial reward callback ran"));
}

}  // namespace
}  // namespace vexo::testing
