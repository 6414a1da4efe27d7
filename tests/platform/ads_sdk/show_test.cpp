/*
 * Checks what a game sees when a full-screen ad is shown: which events come, in which order and in
 * which frame, and when the app pauses and resumes around them. The fixture's ads and the app
 * hooks write to one shared journal, which the tests compare with expected lists. A test usually
 * loads an ad, clears the journal, calls show and steps frames, because events arrive during a
 * frame and not inside the call. The fill plan scripts how a show ends and when its paid event
 * comes, so it must be set before the frame that uses it.
 */
#include "ads_fixture.h"

namespace vexo::ads::testing {
namespace {

using Strings = std::vector<std::string>;

// A loaded ad of the kind, with the journal cleared and the app's hooks watched.
class ShowTest : public AdsTest {
  protected:
    // Thirty frames are enough for the load to be answered. Clearing the journal afterwards drops
    // the "loaded" entry, so a test's expected list starts with its own show.
    std::unique_ptr<AnyAd> loaded(Kind kind, std::string unit = "unit") {
        auto ad = make(kind, std::move(unit));
        ad->load();
        engine.run_frames(30);
        EXPECT_TRUE(ad->is_loaded());
        take_journal();
        return ad;
    }
    void SetUp() override {
        // One second is sixty frames, which lets the tests name the exact frame in which an ad
        // ends.
        ads.plan().on_screen_seconds = 1;
        watch_app_pause();
    }
};

struct ShowCase {
    Kind kind;
    ShowEnd end;
    Strings at_show;  // in the frame of the show
    // Empty for a failed show: nothing was opened, so there is nothing to close and no pause to
    // undo.
    Strings at_end;   // one on-screen second later
};
// The test's name tells the case; gtest would print the raw bytes otherwise.
void PrintTo(const ShowCase&, std::ostream* os) {
    *os << "a show";
}

class ShowOrder : public ShowTest, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(ShowOrder, EventsAndAppPauseComeInTheirOrder) {
    const ShowCase& c = GetParam();
    auto ad = loaded(c.kind);
    // The queued end is used up by the next show, so it must be in place before the ad is shown.
    ads.plan().queue_end(c.end);
    ad->show();
    EXPECT_FALSE(ad->is_loaded()) << "a show uses the ad up";
    engine.step_frame();
    EXPECT_EQ(take_journal(), c.at_show);
    // One frame has run since the show, and these 58 make 59. The journal must still be empty
    // here, so an end that comes a frame early fails the test.
    engine.run_frames(58);
    EXPECT_TRUE(journal.empty());
    engine.step_frame();  // the sixtieth frame after the show
    EXPECT_EQ(take_journal(), c.at_end);
    // Two more seconds show that nothing arrives late or twice, which a check of the end frame
    // alone would miss.
    engine.run_frames(120);
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(ads.full_screen_ad_showing());
}

// The SDK's own events come before the app hooks: the pause follows once the opening events of
// that frame are delivered.
const Strings kShown{"opening", "impression", "paid 1000", "app.pause", "app.blur"};
const Strings kEnded{"closed", "app.resume", "app.focus"};
// The reward comes before the close, so a close handler can already count on it.
const Strings kRewardedEnd{"reward Reward 1", "closed", "app.resume", "app.focus"};
const Strings kFailed{"failed_to_show: Code: 10, Message: The ad failed to show."};

// Each of the four kinds meets each of the three ends. A reward is expected only where a rewarded
// kind is watched to the end; closing the same ad early gives the plain ending.
INSTANTIATE_TEST_SUITE_P(
    EveryFullScreenKind, ShowOrder,
    ::testing::Values(ShowCase{Kind::Interstitial, ShowEnd::Watched, kShown, kEnded},
                      ShowCase{Kind::Interstitial, ShowEnd::Closed, kShown, kEnded},
                      ShowCase{Kind::Interstitial, ShowEnd::Failed, kFailed, {}},
                      ShowCase{Kind::Rewarded, ShowEnd::Watched, kShown, kRewardedEnd},
                      ShowCase{Kind::Rewarded, ShowEnd::Closed, kShown, kEnded},
                      ShowCase{Kind::Rewarded, ShowEnd::Failed, kFailed, {}},
                      ShowCase{Kind::RewardedInterstitial, ShowEnd::Watched, kShown, kRewardedEnd},
                      ShowCase{Kind::RewardedInterstitial, ShowEnd::Closed, kShown, kEnded},
                      ShowCase{Kind::RewardedInterstitial, ShowEnd::Failed, kFailed, {}},
                      ShowCase{Kind::AppOpen, ShowEnd::Watched, kShown, kEnded},
                      ShowCase{Kind::AppOpen, ShowEnd::Closed, kShown, kEnded},
                      ShowCase{Kind::AppOpen, ShowEnd::Failed, kFailed, {}}),
    [](const auto& info) {
        // The kind and the end together make each name unique, which gtest requires within a
        // suite.
        return kind_name(info.param.kind) + "_" + std::string(to_string(info.param.end));
    });

struct PaidCase {
    PaidEvent paid;
    Strings at_show;
    Strings at_end;
};
void PrintTo(const PaidCase&, std::ostream* os) {
    *os << "a paid event";
}

class PaidTiming : public ShowTest, public ::testing::WithParamInterface<PaidCase> {};

// No end is queued, so the show takes the default and is watched. That is why both the reward and
// a paid event planned for the end appear in the second list.
TEST_P(PaidTiming, FollowsThePlan) {
    auto ad = loaded(Kind::Rewarded);
    ads.plan().paid_event = GetParam().paid;
    ad->show();
    engine.step_frame();
    EXPECT_EQ(take_journal(), GetParam().at_show);
    // With the frame above this makes 61, one past the end of the ad.
    engine.run_frames(60);
    EXPECT_EQ(take_journal(), GetParam().at_end);
}

INSTANTIATE_TEST_SUITE_P(
    EveryTiming, PaidTiming,
    ::testing::Values(
        PaidCase{PaidEvent::AtShow, kShown, kRewardedEnd},
        PaidCase{PaidEvent::AtEnd,
                 {"opening", "impression", "app.pause", "app.blur"},
                 {"reward Reward 1", "paid 1000", "closed", "app.resume", "app.focus"}},
        PaidCase{
            PaidEvent::Never, {"opening", "impression", "app.pause", "app.blur"}, kRewardedEnd}),
    [](const auto& info) { return std::string(to_string(info.param.paid)); });

// Three shows meet two queued ends. The first is closed and pays nothing, the second fails, and
// the third finds the queue empty and is watched, which gives the single reward.
TEST_F(ShowTest, ShowEndsAreTakenOnePerShowThenTheDefault) {
    ads.plan().queue_end(ShowEnd::Closed);
    ads.plan().queue_end(ShowEnd::Failed);
    auto ad = loaded(Kind::Rewarded);
    int rewards = 0;
    int failures = 0;
    ad->rewarded().on_user_earned_reward.add([&](const Reward&) { ++rewards; });
    ad->rewarded().on_ad_failed_to_show.add([&](const AdError&) { ++failures; });
    for (int show = 0; show < 3; ++show) {
        ad->load();
        engine.run_frames(30);
        ad->show();
        // Sixty frames bring the ad to its end and one more passes, so the next round loads with
        // the screen free.
        engine.run_frames(61);
    }
    EXPECT_EQ(rewards, 1) << "closed, failed, then watched by default";
    EXPECT_EQ(failures, 1);
    EXPECT_TRUE(ads.plan().ends.empty());
    const UnitStats stats = ads.stats("unit");
    // A failed show counts in show_failures and not in shows, so three calls give two shows and
    // one failure.
    EXPECT_EQ(stats.shows, 2);
    EXPECT_EQ(stats.show_failures, 1);
    EXPECT_EQ(stats.rewards, 1);
}

TEST_F(ShowTest, ShowingAnAdThatIsNotLoadedFailsWithoutAPause) {
    auto ad = make(Kind::Interstitial);
    ad->show();
    ad->load();
    ad->show();  // the answer is still on its way
    engine.run_frames(30);
    // The only one of the four calls that finds a loaded ad. The first two failures stand before
    // "loaded" in the journal, and the third follows this show's pause.
    ad->show();
    engine.step_frame();
    ad->show();  // used up by the show before
    engine.step_frame();
    const std::string not_ready =
        "failed_to_show: Code: 11, Message: The ad is not ready to be shown.";
    EXPECT_EQ(journal, (Strings{not_ready, not_ready, "loaded", "opening", "impression",
                                "paid 1000", "app.pause", "app.blur", not_ready}));
    EXPECT_EQ(ads.stats("unit").show_failures, 3);
}

TEST_F(ShowTest, OneFullScreenAdAtATime) {
    auto first = loaded(Kind::Interstitial, "first");
    auto second = loaded(Kind::Rewarded, "second");
    first->show();
    second->show();
    engine.step_frame();
    // Entries 0 to 2 are the first ad's opening, impression and payment. The refusal of the second
    // ad comes next, ahead of the app's pause.
    EXPECT_EQ(journal.at(3),
              "failed_to_show: Code: 12, Message: Another full-screen ad is showing.");
    EXPECT_TRUE(ads.full_screen_ad_showing());
    EXPECT_TRUE(second->is_loaded()) << "a refused show leaves the ad for later";
}

TEST_F(ShowTest, AHandlerOfTheEndMayShowTheNextAdAtOnce) {
    auto first = loaded(Kind::Interstitial, "first");
    auto second = loaded(Kind::AppOpen, "second");
    first->interstitial().on_ad_closed.add([&] { second->show(); });
    first->show();
    // This stops one frame short of the end, so the step below holds just the close and what its
    // handler sets off.
    engine.run_frames(59);
    take_journal();
    engine.step_frame();
    // The second ad opens within the same frame, before the app hears of the first one's end. The
    // app still gets a full resume and then a new pause, so its hooks stay paired.
    EXPECT_EQ(journal, (Strings{"closed", "opening", "impression", "paid 1000", "app.resume",
                                "app.focus", "app.pause", "app.blur"}));
}

TEST_F(ShowTest, TheGamesQueuedStepsRunAfterThePause) {
    auto ad = loaded(Kind::Interstitial);
    // The step is posted during "opening", before the impression is even reported, yet it runs
    // after every SDK event and app hook of that frame.
    ad->interstitial().on_ad_opening.add(
        [&] { ads.post_to_main_thread([&] { journal.push_back("queued opening step"); }); });
    ad->show();
    engine.step_frame();
    EXPECT_EQ(journal, (Strings{"opening", "impression", "paid 1000", "app.pause", "app.blur",
                                "queued opening step"}));
}

TEST_F(ShowTest, DestroyingAShownAdDropsItsEventsButTheAppResumes) {
    auto ad = loaded(Kind::Rewarded);
    ad->show();
    engine.step_frame();
    take_journal();
    // Destroying the ad silences its handlers but does not take it off the screen at once: the
    // show runs its course, and the app must still be resumed or the game would stay paused.
    ad->destroy();
    engine.run_frames(60);
    EXPECT_EQ(journal, (Strings{"app.resume", "app.focus"}));
    EXPECT_FALSE(ads.full_screen_ad_showing());
    EXPECT_EQ(ads.stats("unit").rewards, 1) << "the SDK still counts what it did";
}

TEST_F(ShowTest, ARewardedInterstitialPaysTheCallbackGivenToShow) {
    auto ad = loaded(Kind::RewardedInterstitial);
    // Changed after the load on purpose: the ad must go on paying the reward it was loaded with,
    // not the 25 coins.
    ads.plan().unit("unit").reward = {"coins", 25};
    ASSERT_EQ(ad->rewarded_interstitial()->reward_item(), (Reward{"Reward", 1}))
        << "the reward was fixed when the ad loaded";
    std::vector<Reward> paid;
    bool on_sdk = false;
    ad->rewarded_interstitial()->show([&](const Reward& r) {
        paid.push_back(r);
        on_sdk = ads.on_sdk_thread();
    });
    // The reward is paid at the end of the show, on the sixtieth frame, so fewer frames would
    // leave the list empty.
    engine.run_frames(61);
    EXPECT_EQ(paid, (std::vector<Reward>{{"Reward", 1}}));
    EXPECT_TRUE(on_sdk);
}

TEST_F(ShowTest, AppOpenAdsKeepTheirOrientation) {
    std::shared_ptr<AppOpenAd> ad;
    AppOpenAd::load(
        ads, "unit", ScreenOrientation::Portrait, AdRequest{},
        [&](std::shared_ptr<AppOpenAd> loaded, const AdError*) { ad = std::move(loaded); });
    engine.run_frames(30);
    ASSERT_TRUE(ad);
    EXPECT_EQ(ad->orientation(), ScreenOrientation::Portrait);
    EXPECT_EQ(ad->unit_id(), "unit");
}

}  // namespace
}  // namespace vexo::ads::testing
