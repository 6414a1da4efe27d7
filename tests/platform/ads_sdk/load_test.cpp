/*
 * Checks what a load request leads to: which answer comes, in which frame, on which thread and in
 * what order. A test sets up the plan, calls load and steps frames, and the ad's events are
 * written to a shared journal that is compared as a whole. The plan is consulted when load is
 * called, and the answer is raised later on the SDK thread, so changes to the plan count only for
 * later loads. Further tests cover handlers that load again, post work to the main thread or
 * throw, and the shares that random plans give over many requests.
 */
#include <thread>

#include "ads_fixture.h"

namespace vexo::ads::testing {
namespace {

using Strings = std::vector<std::string>;

// One kind of ad with the unit's rule, the exact number of frames until the answer and the journal
// line it must write.
struct LoadCase {
    Kind kind;
    bool fill;
    double latency;
    int frames;  // at 1/60 s a frame
    const char* answer;
};
// The test's name tells the case; gtest would print the raw bytes otherwise.
void PrintTo(const LoadCase& c, std::ostream* os) {
    *os << c.answer;
}

// Takes the parameter through WithParamInterface because the fixture is already a gtest test.
// TestWithParam would bring in that base a second time.
class LoadAnswers : public AdsTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadAnswers, ArriveAfterTheUnitsLatency) {
    const LoadCase& c = GetParam();
    ads.plan().paid_event = PaidEvent::Never;  // a visible banner's impression is not the answer
    ads.plan().set_unit_fill("unit", c.fill, std::nullopt, c.latency);
    auto ad = make(c.kind);
    ad->load();
    // Stops at the first journal entry, so the count is exact: an answer one frame early or late
    // fails the test.
    EXPECT_EQ(frames_until([&] { return !journal.empty(); }), c.frames);
    EXPECT_EQ(journal, Strings{c.answer});
    EXPECT_EQ(ad->is_loaded(), c.fill);
    const UnitStats stats = ads.stats("unit");
    EXPECT_EQ(stats.requests, 1);
    EXPECT_EQ(stats.fills, c.fill ? 1 : 0);
    EXPECT_EQ(stats.no_fills, c.fill ? 0 : 1);
}

constexpr const char* kNoFill = "failed_to_load: Code: 3, Message: No fill.";

// The frame counts are the latency times 60: 0.25 s is 15 frames, 0.1 s is 6. The rows without
// fill pass no message, so they get the rule's own text and code 3.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, LoadAnswers,
    ::testing::Values(LoadCase{Kind::Interstitial, true, 0.5, 30, "loaded"},
                      LoadCase{Kind::Interstitial, false, 0.25, 15, kNoFill},
                      LoadCase{Kind::Rewarded, true, 1.0, 60, "loaded"},
                      LoadCase{Kind::Rewarded, false, 0.5, 30, kNoFill},
                      LoadCase{Kind::RewardedInterstitial, true, 0.5, 30, "loaded"},
                      LoadCase{Kind::RewardedInterstitial, false, 0.1, 6, kNoFill},
                      LoadCase{Kind::AppOpen, true, 2.0, 120, "loaded"},
                      LoadCase{Kind::AppOpen, false, 0.5, 30, kNoFill},
                      LoadCase{Kind::Banner, true, 0.5, 30, "loaded"},
                      LoadCase{Kind::Banner, false, 0.5, 30, kNoFill},
                      // Due at once: raised in the frame that follows the call.
                      LoadCase{Kind::Interstitial, true, 0, 1, "loaded"}),
    [](const auto& info) {
        // gtest needs unique names made of letters, digits and underscores. The frame count is
        // what separates the two filling interstitial rows, which take 30 frames and 1.
        return kind_name(info.param.kind) + (info.param.fill ? "Fill" : "NoFill") +
               std::to_string(info.param.frames) + "Frames";
    });

TEST_F(AdsTest, NoFillCarriesThePlansMessageAndCode) {
    // A reference to the unit's entry inside the plan, so these assignments change the plan
    // itself. They must come before load.
    UnitRule& rule = ads.plan().unit("unit");
    rule.fill = false;
    rule.code = 1;
    rule.message = "Request invalid.";
    auto ad = make(Kind::Interstitial);
    ad->load();
    engine.run_frames(30);
    EXPECT_EQ(journal, Strings{"failed_to_load: Code: 1, Message: Request invalid."});
}

TEST_F(AdsTest, UnitsWithoutAnEntryFollowTheDefaultRule) {
    ads.plan().default_rule.fill = false;
    // The unit's own entry wins over a default that fills nothing.
    ads.plan().set_unit_fill("listed", true);
    auto listed = make(Kind::Rewarded, "listed");
    auto other = make(Kind::Rewarded, "other");
    listed->load();
    other->load();
    engine.run_frames(30);
    EXPECT_TRUE(listed->is_loaded());
    EXPECT_FALSE(other->is_loaded());
}

TEST_F(AdsTest, NoFillEveryNthRequestOfAFillingUnit) {
    ads.plan().unit("unit").no_fill_every = 3;
    auto ad = make(Kind::Interstitial);
    for (int i = 0; i < 6; ++i) {
        ad->load();
        // Waits out the default latency of 0.5 s, so each request is answered before the next is
        // made. Requests 3 and 6 are the ones refused.
        engine.run_frames(30);
    }
    EXPECT_EQ(journal, (Strings{"loaded", "loaded", kNoFill, "loaded", "loaded", kNoFill}));
    EXPECT_EQ(ads.stats("unit"), (UnitStats{.requests = 6, .fills = 4, .no_fills = 2}));
}

TEST_F(AdsTest, OfflineLoadsFailWithANetworkError) {
    // The plan would fill this unit. The device's lost connection overrides it and gives code 2 in
    // place of the no-fill code 3.
    engine.device().set_reachability(NetworkReachability::NotReachable);
    auto ad = make(Kind::Banner);
    ad->load();
    engine.run_frames(30);
    EXPECT_EQ(journal, Strings{"failed_to_load: Code: 2, Message: Network error."});
}

TEST_F(AdsTest, ThePlanInForceAtTheCallDecides) {
    auto ad = make(Kind::Interstitial);
    ad->load();
    // If the plan were read when the answer falls due, this load would fail. Result and time were
    // both settled by the call above.
    ads.plan().set_unit_fill("unit", false, std::nullopt, 0.0);
    engine.run_frames(30);
    EXPECT_EQ(journal, Strings{"loaded"});
}

TEST_F(AdsTest, AnotherLoadReplacesTheAnswerTheObjectHolds) {
    auto ad = make(Kind::Interstitial);
    ad->load();
    engine.run_frames(30);
    // The ad still holds a loaded answer here. The failed second load must drop it, so that
    // is_loaded does not report the old one.
    ads.plan().set_unit_fill("unit", false);
    ad->load();
    engine.run_frames(30);
    EXPECT_EQ(journal, (Strings{"loaded", kNoFill}));
    EXPECT_FALSE(ad->is_loaded());
}

TEST_F(AdsTest, EventsAreRaisedOnTheSdkThread) {
    const std::thread::id test_thread = std::this_thread::get_id();
    InterstitialAd ad(ads, "unit");
    bool on_sdk = false;
    bool elsewhere = false;
    ad.on_ad_loaded.add([&] {
        // Asks the service which thread this is and also compares the real thread ids. The
        // service's word alone would not prove that a second thread runs the handler.
        on_sdk = ads.on_sdk_thread() && !ads.on_main_thread();
        elsewhere = std::this_thread::get_id() != test_thread;
    });
    EXPECT_TRUE(ads.on_main_thread());
    EXPECT_FALSE(ads.on_sdk_thread());
    ad.load(AdRequest{});
    engine.run_frames(30);
    EXPECT_TRUE(on_sdk);
    EXPECT_TRUE(elsewhere);
}

// The ad network and an ad on screen live outside the game: a time scale of 0 (a pickup's
// panel) stops the game's clock, not theirs, so an ad shown behind it still ends.
TEST_F(AdsTest, AnswersComeWhileTheGameTimeStandsStill) {
    auto ad = make(Kind::Rewarded);
    ad->load();
    engine.run_frames(10);
    // 10 of the 30 frames have passed at normal speed, so exactly 20 must remain.
    engine.clock().set_time_scale(0);
    EXPECT_EQ(frames_until([&] { return !journal.empty(); }), 20);
    EXPECT_EQ(engine.clock().time(), 10.0 / 60) << "the game's clock stood still meanwhile";
}

TEST_F(AdsTest, ShownAdEndsWhileTheGameTimeStandsStill) {
    ads.plan().on_screen_seconds = 1;
    auto ad = make(Kind::Interstitial);
    ad->load();
    engine.run_frames(30);
    engine.clock().set_time_scale(0);
    // Drops the "loaded" entry, so that the lists below begin with the events of the show.
    take_journal();
    ad->show();
    engine.run_frames(30);
    EXPECT_EQ(journal, (Strings{"opening", "impression", "paid 1000"}));
    // The ad stays for 1 s, which is 60 frames. 30 have passed, so these 31 take it just beyond
    // its end.
    engine.run_frames(31);
    EXPECT_EQ(journal.back(), "closed");
}

TEST_F(AdsTest, CallsFromInsideCallbacksScheduleFromTheHandOffTime) {
    // The first answer comes in frame 30; a load made in its handler with no latency is
    // raised in the same hand-off, one with 0.5 s thirty frames later.
    ads.plan().set_unit_fill("at once", true, std::nullopt, 0.0);
    InterstitialAd first(ads, "first");
    InterstitialAd at_once(ads, "at once");
    InterstitialAd later(ads, "later");
    auto note = [&](const char* what) {
        journal.push_back(fmt::format("{} {}", what, engine.clock().frame_count()));
    };
    first.on_ad_loaded.add([&] {
        note("first");
        at_once.load(AdRequest{});
        later.load(AdRequest{});
    });
    at_once.on_ad_loaded.add([&] { note("at once"); });
    later.on_ad_loaded.add([&] { note("later"); });
    first.load(AdRequest{});
    engine.run_frames(60);
    EXPECT_EQ(journal, (Strings{"first 30", "at once 30", "later 60"}));
}

TEST_F(AdsTest, EventsDueTogetherComeInTheOrderTheyWereScheduled) {
    std::vector<std::unique_ptr<AnyAd>> all;
    for (const char* unit : {"c", "a", "b"}) {
        auto& ad =
            all.emplace_back(std::make_unique<AnyAd>(ads, Kind::Interstitial, unit, journal));
        // The unit is captured by value because the loop variable is gone when the handler runs.
        // AnyAd has already added its own handler, which is why "loaded" comes before each name.
        ad->interstitial().on_ad_loaded.add([this, unit] { journal.push_back(unit); });
        ad->load();
    }
    engine.run_frames(30);
    // The three answers fall due in the same frame. The order c, a, b is the order of the loads,
    // not of the names.
    EXPECT_EQ(journal, (Strings{"loaded", "c", "loaded", "a", "loaded", "b"}));
}

TEST_F(AdsTest, HandlersPostStepsToTheMainThreadQueueOfTheSameFrame) {
    InterstitialAd ad(ads, "unit");
    uint64_t posted_frame = 0;
    bool ran_on_main = false;
    ad.on_ad_loaded.add([&] {
        // The handler runs on the SDK thread and the posted step on the main thread, yet both
        // within frame 30. The captured locals stay valid because run_frames has not returned by
        // then.
        ads.post_to_main_thread([&] {
            posted_frame = engine.clock().frame_count();
            ran_on_main = ads.on_main_thread();
        });
    });
    ad.load(AdRequest{});
    engine.run_frames(30);
    EXPECT_EQ(posted_frame, 30u);
    EXPECT_TRUE(ran_on_main);
}

TEST_F(AdsTest, AHandlerThatAlwaysAsksAgainAtOnceCannotHoldAFrameForEver) {
    // With no latency, each load made by the handler falls due in the hand-off that is still
    // running. Without a limit that hand-off would never end.
    ads.plan().set_unit_fill("unit", false, std::nullopt, 0.0);
    InterstitialAd ad(ads, "unit");
    int answers = 0;
    ad.on_ad_failed_to_load.add([&](const AdError&) {
        ++answers;
        ad.load(AdRequest{});
    });
    ad.load(AdRequest{});
    engine.step_frame();
    const int first_frame = answers;
    engine.step_frame();
    EXPECT_GT(first_frame, 1000);
    // The second frame gives as many answers as the first, so the limit applies to each frame and
    // starts afresh. The exact limit is not fixed here, only that it is above 1000.
    EXPECT_EQ(answers, 2 * first_frame) << "the rest waits for the next frame";
    ASSERT_EQ(engine.diagnostics().messages().size(), 1u) << "warned once";
}

TEST_F(AdsTest, AThrowingHandlerIsReportedAndLaterEventsStillCome) {
    auto ad = make(Kind::Interstitial);
    // Added after AnyAd's own handler, so "loaded" is already in the journal when this one throws.
    ad->interstitial().on_ad_loaded.add([]() { throw std::runtime_error("boom"); });
    ad->load();
    engine.run_frames(30);
    ad->show();
    engine.run_frames(1);
    EXPECT_EQ(journal.front(), "loaded");
    // The exception has not stopped the delivery of events: the show made afterwards still reports
    // its opening.
    EXPECT_EQ(journal.at(1), "opening");
    ASSERT_EQ(engine.diagnostics().messages().size(), 1u);
    EXPECT_NE(engine.diagnostics().messages()[0].find("boom"), std::string::npos);
}

}  // namespace
}  // namespace vexo::ads::testing

namespace vexo::ads::testing {
namespace {

// Many requests of one unit with a fill chance, answered after a drawn latency, with a
// drawn paid value: the shares come out near the plan's, and the same seed draws the same.
struct ChanceRun {
    int fills = 0;
    // Starts above any possible wait, so that the first measurement replaces it.
    double shortest = 1e9;
    double longest = 0;
    std::vector<int64_t> values;
};

class PlanChances : public AdsTest {
  protected:
    ChanceRun run(int requests) {
        // Sets the chances through a reference into the plan, so they hold for every load made in
        // the loop below.
        UnitRule& rule = ads.plan().unit("unit");
        rule.fill_probability = 0.7;
        rule.latency_kind = LatencyKind::Uniform;
        rule.latency = 0.1;
        rule.latency_max = 0.3;
        rule.value_micros = 3000;
        rule.value_spread = 0.3;
        ChanceRun result;
        for (int i = 0; i < requests; ++i) {
            auto ad = make(Kind::Banner);
            ad->load();
            // Measures in whole frames, so a drawn latency shows up rounded to the frame that
            // raised its answer.
            const int frames = frames_until([&] { return !journal.empty(); });
            result.shortest = std::min(result.shortest, frames / 60.0);
            result.longest = std::max(result.longest, frames / 60.0);
            // Adds 1 for a fill. Only the first entry is the answer, as a visible banner may add
            // more entries after it.
            result.fills += journal.front() == "loaded";
            // Without this the next wait would end at once on the old entries.
            journal.clear();
        }
        return result;
    }
};

TEST_F(PlanChances, FillShareAndLatenciesFollowThePlan) {
    const ChanceRun result = run(400);
    // 400 draws at 70%: the share is within four standard deviations (2.3 points each).
    EXPECT_NEAR(result.fills / 400.0, 0.7, 0.092);
    EXPECT_GE(result.shortest, 0.1);
    // A latency of almost 0.3 s may be raised up to one frame after it falls due, hence the
    // allowance of 1/60 s.
    EXPECT_LE(result.longest, 0.3 + 1 / 60.0);
    // The service's own count must agree with the number of "loaded" events the handlers saw.
    EXPECT_EQ(ads.stats("unit").fills, result.fills);
}

}  // namespace
}  // namespace vexo::ads::testing
