/*
 * Checks how ads appear and leave: full-screen ads that end by the plan or by the player, and
 * banners that are placed, listed and clicked. The first part runs the same show twice in separate
 * engines, once for each way of ending, and requires the same events, pauses and statistics. The
 * tests after it look at the ad on screen between steps. A close or a click is only a request, and
 * its event is raised in a later frame, so the order of call, step and check matters throughout.
 */
#include "ads_fixture.h"

namespace vexo::ads::testing {
namespace {

using Strings = std::vector<std::string>;

// One show of a loaded ad in an engine of its own, ended by the plan or by the player.
struct ShowRun {
    Strings journal;  // the ad's events and the app's pause hooks, in order
    UnitStats stats;
    // Counts the step that raised the end as well, so a close after 20 frames gives 21.
    int frames_on_screen = 0;
};

// One combination to play through: the format, how the show ends and when the paid event is
// raised.
struct Ending {
    Kind kind;
    ShowEnd end;
    PaidEvent paid;
};
void PrintTo(const Ending&, std::ostream* os) {
    *os << "an ending";
}

// Well below the 60 frames that the ad is planned to stay, so the player closes it before it
// counts as watched.
constexpr int kCloseAfterFrames = 20;

// Loads and shows one ad from start to end and returns everything that was observed. Each call has
// its own engine, so the two runs being compared start from the same state and share no
// statistics.
ShowRun run_show(const Ending& ending, bool player_decides) {
    Engine engine;
    engine.diagnostics().quiet = true;
    MobileAds& ads = engine.service<MobileAds>();
    ads.plan().on_screen_seconds = 1;
    ads.plan().paid_event = ending.paid;
    // Must be set before the show, because a show keeps the mode it started in.
    ads.set_player_ends_full_screen_ads(player_decides);
    // Only the planned run is told its ending. In the player's run it comes from the close in the
    // loop below, or from waiting when the ending is Watched.
    if (!player_decides)
        ads.plan().queue_end(ending.end);

    ShowRun run;
    // The probe writes the app's pause hooks into the journal that the ad uses too. Comparing the
    // journals therefore also compares when the app pauses and resumes relative to the ad's
    // events.
    auto& probe = engine.world().create_object("PauseProbe").add_component<PauseProbe>();
    probe.journal = &run.journal;
    AnyAd ad(ads, ending.kind, "unit", run.journal);
    ad.load();
    engine.run_frames(30);
    ad.show();
    // The bound of 600 frames is ten times the planned second. It keeps an ad that never ends from
    // hanging the test.
    while (ads.full_screen_ad_showing() && run.frames_on_screen < 600) {
        engine.step_frame();
        ++run.frames_on_screen;
        if (player_decides && ending.end == ShowEnd::Closed &&
            run.frames_on_screen == kCloseAfterFrames) {
            EXPECT_TRUE(ads.close_full_screen_ad());
        }
    }
    // Gives events that come after the ad has left the screen a chance to enter the journal.
    engine.run_frames(10);
    run.stats = ads.stats("unit");
    return run;
}

class PlayerEnding : public ::testing::TestWithParam<Ending> {};

TEST_P(PlayerEnding, RaisesWhatThePlansEndingRaisesAndCountsTheSame) {
    const ShowRun planned = run_show(GetParam(), false);
    const ShowRun played = run_show(GetParam(), true);
    EXPECT_EQ(played.journal, planned.journal);
    EXPECT_EQ(played.stats, planned.stats);
    EXPECT_EQ(played.stats.shows, 1);
    if (GetParam().end == ShowEnd::Watched) {
        EXPECT_EQ(played.frames_on_screen, planned.frames_on_screen)
            << "waiting it out takes the planned time on screen, to the frame";
    } else {
        EXPECT_EQ(played.frames_on_screen, kCloseAfterFrames + 1)
            << "a close ends it in the next frame";
    }
}

// Builds the 16 combinations of 4 formats, 2 endings and 2 paid timings. Failed endings are
// absent, since a failed show never comes on screen and the player has nothing to close.
std::vector<Ending> every_ending() {
    std::vector<Ending> endings;
    for (Kind kind :
         {Kind::Interstitial, Kind::Rewarded, Kind::RewardedInterstitial, Kind::AppOpen})
        for (ShowEnd end : {ShowEnd::Watched, ShowEnd::Closed})
            for (PaidEvent paid : {PaidEvent::AtShow, PaidEvent::AtEnd})
                endings.push_back({kind, end, paid});
    return endings;
}

INSTANTIATE_TEST_SUITE_P(EveryKindEndAndPaidTiming, PlayerEnding,
                         ::testing::ValuesIn(every_ending()), [](const auto& info) {
                             // The three parts together name a combination uniquely, as gtest
                             // requires of the rows of one suite.
                             return kind_name(info.param.kind) + "_" +
                                    std::string(to_string(info.param.end)) + "_" +
                                    std::string(to_string(info.param.paid));
                         });

class OnScreenTest : public AdsTest {
  protected:
    // One second is 60 frames, the figure behind the frame counts in the tests of this fixture.
    void SetUp() override { ads.plan().on_screen_seconds = 1; }
    std::unique_ptr<AnyAd> loaded(Kind kind, std::string unit = "unit") {
        auto ad = make(kind, std::move(unit));
        ad->load();
        // 30 frames cover the default load latency of 0.5 s.
        engine.run_frames(30);
        // A check that goes on after a failure, because the ASSERT macros work only in functions
        // that return nothing.
        EXPECT_TRUE(ad->is_loaded());
        return ad;
    }
};

TEST_F(OnScreenTest, NamesTheFormatUnitAndTimesOfTheAdOnScreen) {
    const std::pair<Kind, std::string> formats[] = {
        {Kind::Interstitial, "interstitial"},
        {Kind::Rewarded, "rewarded"},
        {Kind::RewardedInterstitial, "rewarded_interstitial"},
        {Kind::AppOpen, "app_open"},
    };
    for (const auto& [kind, format] : formats) {
        SCOPED_TRACE(format);
        auto ad = loaded(kind, format + "-unit");
        EXPECT_FALSE(ads.full_screen_ad_on_screen());
        ad->show();
        // Half of the planned second, hence the 0.5 s expected below. The next 30 frames complete
        // it and the ad must be gone.
        engine.run_frames(30);
        const std::optional<FullScreenAdOnScreen> shown = ads.full_screen_ad_on_screen();
        // Stops here when nothing is on screen, as the lines below read the value inside the
        // optional.
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->format, format);
        EXPECT_EQ(shown->unit_id, format + "-unit");
        EXPECT_NEAR(shown->seconds_on_screen, 0.5, 1e-9);
        EXPECT_EQ(shown->planned_seconds, 1);
        EXPECT_FALSE(shown->player_decides);
        engine.run_frames(30);
        EXPECT_FALSE(ads.full_screen_ad_on_screen()) << "gone with its end event";
    }
}

TEST_F(OnScreenTest, AFailedShowNeverComesOnScreen) {
    auto ad = loaded(Kind::Interstitial);
    ads.set_player_ends_full_screen_ads(true);
    // A queued failure holds even when the player ends the ads. Only the endings watched and
    // closed are left to the player.
    ads.plan().queue_end(ShowEnd::Failed);
    ad->show();
    EXPECT_FALSE(ads.full_screen_ad_on_screen());
    engine.step_frame();
    EXPECT_EQ(journal.back(), "failed_to_show: Code: 10, Message: The ad failed to show.");
    EXPECT_FALSE(ads.close_full_screen_ad());
}

TEST_F(OnScreenTest, OnlyThePlayersAdOnScreenCanBeClosedAndOnlyOnce) {
    EXPECT_FALSE(ads.close_full_screen_ad()) << "nothing on screen";
    auto planned = loaded(Kind::Rewarded, "planned");
    planned->show();
    engine.step_frame();
    EXPECT_FALSE(ads.close_full_screen_ad()) << "the plan ends this one";
    // Changed while the planned ad is showing. The mode applies from the next show on, so closing
    // must still be refused.
    ads.set_player_ends_full_screen_ads(true);
    EXPECT_FALSE(ads.close_full_screen_ad()) << "a show keeps the mode it started in";
    // With the step above that makes 61 frames, just past the planned 60. The ad counts as watched
    // and earns its reward.
    engine.run_frames(60);
    EXPECT_EQ(ads.stats("planned").rewards, 1);

    auto played = loaded(Kind::Rewarded, "played");
    played->show();
    engine.step_frame();
    ASSERT_TRUE(ads.full_screen_ad_on_screen());
    EXPECT_TRUE(ads.full_screen_ad_on_screen()->player_decides);
    // Accepts the close but raises nothing yet. Until the next step the ad still counts as on
    // screen, while a second close is refused.
    EXPECT_TRUE(ads.close_full_screen_ad());
    EXPECT_FALSE(ads.close_full_screen_ad()) << "its end is on its way";
    EXPECT_TRUE(ads.full_screen_ad_on_screen()) << "until the end event is raised";
    engine.step_frame();
    EXPECT_FALSE(ads.full_screen_ad_on_screen());
    // Closed after one frame, long before the planned time, so no reward is given.
    EXPECT_EQ(ads.stats("played").rewards, 0);
}

TEST_F(OnScreenTest, ThePlayerIgnoresThePlansWatchedAndClosed) {
    ads.set_player_ends_full_screen_ads(true);
    // An ending that would give no reward if the plan decided, so the reward below proves that it
    // was ignored.
    ads.plan().queue_end(ShowEnd::Closed);
    auto ad = loaded(Kind::Rewarded);
    ad->show();
    engine.run_frames(61);
    EXPECT_EQ(ads.stats("unit").rewards, 1) << "waited out, so watched";
    EXPECT_TRUE(ads.plan().ends.empty()) << "the show still took its end from the plan";
}

TEST_F(OnScreenTest, AHandlerOfAPlayersEndMayShowTheNextAdAtOnce) {
    ads.set_player_ends_full_screen_ads(true);
    auto first = loaded(Kind::Interstitial, "first");
    auto second = loaded(Kind::AppOpen, "second");
    // Runs while the first ad's end is being raised. The screen must already be free at that
    // moment, or the second show would be refused.
    first->interstitial().on_ad_closed.add([&] { second->show(); });
    first->show();
    engine.step_frame();
    // The end is raised in the step that follows, and the second ad is shown within that same
    // step.
    ads.close_full_screen_ad();
    engine.step_frame();
    const std::optional<FullScreenAdOnScreen> shown = ads.full_screen_ad_on_screen();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->unit_id, "second");
    EXPECT_TRUE(shown->player_decides);
}

TEST_F(OnScreenTest, ADestroyedAdStillLeavesTheScreenWhenThePlayerCloses) {
    ads.set_player_ends_full_screen_ads(true);
    auto ad = loaded(Kind::Interstitial);
    ad->show();
    engine.step_frame();
    // The ad object gives up its ad while it is on screen. The service keeps track of the show by
    // itself, so the close below still works and frees the screen.
    ad->release();
    EXPECT_TRUE(ads.close_full_screen_ad());
    engine.step_frame();
    EXPECT_FALSE(ads.full_screen_ad_showing());
}

struct RectCase {
    BannerSize size;
    BannerPosition position;
    CanvasRect rect;
};

TEST(BannerLayout, SizesAndPlacesBannersOnTheReferenceCanvas) {
    // The canvas is 1920 by 1080. A banner of 960 by 150 is centred at (1920 - 960) / 2 = 480 and
    // sits at the bottom at 1080 - 150 = 930. The medium rectangle is centred both ways: 510 from
    // 1020 / 2 and 165 from 330 / 2. Adaptive and smart banners are as wide as the canvas, so
    // left, centre and right all give x = 0.
    const RectCase cases[] = {
        {BannerSize::Banner, BannerPosition::Top, {480, 0, 960, 150}},
        {BannerSize::Banner, BannerPosition::Bottom, {480, 930, 960, 150}},
        {BannerSize::Banner, BannerPosition::TopLeft, {0, 0, 960, 150}},
        {BannerSize::Banner, BannerPosition::TopRight, {960, 0, 960, 150}},
        {BannerSize::Banner, BannerPosition::BottomLeft, {0, 930, 960, 150}},
        {BannerSize::Banner, BannerPosition::BottomRight, {960, 930, 960, 150}},
        {BannerSize::Banner, BannerPosition::Center, {480, 465, 960, 150}},
        {BannerSize::MediumRectangle, BannerPosition::Center, {510, 165, 900, 750}},
        {BannerSize::Adaptive, BannerPosition::Bottom, {0, 918, 1920, 162}},
        {BannerSize::Smart, BannerPosition::TopRight, {0, 0, 1920, 96}},
    };
    for (const RectCase& c : cases) {
        SCOPED_TRACE(fmt::format("{} at {}", to_string(c.size), to_string(c.position)));
        EXPECT_EQ(banner_rect(c.size, c.position), c.rect);
    }
}

// The right edge is 10 + 100 = 110 and the bottom edge 20 + 50 = 70, and both lie outside. Two
// rects that touch therefore never both contain the same point.
TEST(BannerLayout, ARectHoldsItsTopLeftEdgesButNotItsBottomRight) {
    const CanvasRect rect{10, 20, 100, 50};
    EXPECT_TRUE(rect.contains(10, 20));
    EXPECT_TRUE(rect.contains(109.9, 69.9));
    EXPECT_FALSE(rect.contains(110, 40));
    EXPECT_FALSE(rect.contains(50, 70));
    EXPECT_FALSE(rect.contains(9.9, 40));
}

class VisibleBannersTest : public AdsTest {
  protected:
    // The handlers write to the fixture's journal and capture the fixture, which must outlive the
    // view. A gtest fixture lives until its test body has returned.
    std::unique_ptr<BannerView> banner(std::string unit, BannerSize size, BannerPosition position) {
        auto view = std::make_unique<BannerView>(ads, std::move(unit), size, position);
        view->on_ad_opening.add([this] { journal.push_back("opening"); });
        view->on_ad_closed.add([this] { journal.push_back("closed"); });
        return view;
    }
    // Reduces the list to unit names, so that tests can compare contents and order in one line.
    std::vector<std::string> visible_units() const {
        std::vector<std::string> units;
        for (const VisibleBanner& shown : ads.visible_banners())
            units.push_back(shown.unit_id);
        return units;
    }
};

TEST_F(VisibleBannersTest, ListsLoadedUnhiddenBannersInCreationOrder) {
    auto top = banner("top", BannerSize::Banner, BannerPosition::Top);
    auto bottom = banner("bottom", BannerSize::Adaptive, BannerPosition::Bottom);
    auto gone = banner("gone", BannerSize::Smart, BannerPosition::Center);
    auto released = banner("released", BannerSize::Smart, BannerPosition::Center);
    EXPECT_TRUE(ads.visible_banners().empty()) << "nothing loaded yet";
    // Loads bottom before top, the reverse of their creation. The list below still starts with
    // top, so load order does not matter.
    for (BannerView* view : {bottom.get(), top.get(), gone.get(), released.get()})
        view->load(AdRequest{});
    engine.run_frames(30);
    EXPECT_EQ(visible_units(), (Strings{"top", "bottom", "gone", "released"}));

    // Three ways to leave the list: destroying the banner, deleting its object and hiding it. Only
    // the hidden one can come back, as top does below.
    gone->destroy();
    released.reset();
    top->hide();
    EXPECT_EQ(visible_units(), Strings{"bottom"});
    top->show();
    // The listed rect must follow the new position, although the banner was loaded at the top. It
    // also keeps its place in front of bottom.
    top->set_position(BannerPosition::BottomRight);
    const std::vector<VisibleBanner> visible = ads.visible_banners();
    ASSERT_EQ(visible.size(), 2u);
    EXPECT_EQ(visible[0],
              (VisibleBanner{top->id(), "top", BannerSize::Banner, BannerPosition::BottomRight,
                             banner_rect(BannerSize::Banner, BannerPosition::BottomRight)}));
    EXPECT_NE(visible[0].id, visible[1].id);
}

TEST_F(VisibleBannersTest, AClickIsABannerTap) {
    ads.plan().on_screen_seconds = 1;
    auto shown = banner("shown", BannerSize::Banner, BannerPosition::Top);
    auto hidden = banner("hidden", BannerSize::Banner, BannerPosition::Bottom);
    shown->load(AdRequest{});
    hidden->load(AdRequest{});
    engine.run_frames(30);
    // Hidden only after it has loaded, so the refusal below is due to hiding and not to a missing
    // ad.
    hidden->hide();

    EXPECT_FALSE(ads.click_banner(hidden->id())) << "hidden";
    EXPECT_FALSE(ads.click_banner(0)) << "no banner has id 0";
    // Accepted at once, but the opening event comes in the next step.
    EXPECT_TRUE(ads.click_banner(shown->id()));
    engine.step_frame();
    EXPECT_EQ(journal, Strings{"opening"});
    // The page behind the banner stays for the planned second, so these 60 frames bring the closed
    // event.
    engine.run_frames(60);
    EXPECT_EQ(journal, (Strings{"opening", "closed"}));
    EXPECT_FALSE(ads.full_screen_ad_showing()) << "a banner tap takes no full screen";
}

}  // namespace
}  // namespace vexo::ads::testing
