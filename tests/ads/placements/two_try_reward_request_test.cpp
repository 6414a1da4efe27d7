// The two-try reward request, told on new_AD_Call and then checked on every member.
#include <functional>

#include "ads/placements/new_ad_call.h"
#include "ads/placements/reward_buttons.h"
#include "ads/placements/road_addmanager.h"
#include "placements_fixture.h"

namespace vexo::testing {
namespace {

// Requests here run on one timetable: the first try comes 1 s after the press and, if it shows
// nothing, a second comes 6 s later, at 7 s. The tests step to just before and just after these
// moments.
class TwoTryRequest : public PlacementsTest {
  protected:
    // Sets waiting as well as making the panel, so call it before using waiting. The object starts
    // inactive, so finding it active later shows that the press opened it.
    new_AD_Call& panel() {
        waiting = &object("Waiting", nullptr, false);
        return make<new_AD_Call>("Panel", [&](new_AD_Call& p, GameObject&) { p.Reward = waiting; });
    }
    GameObject* waiting = nullptr;
};

TEST_F(TwoTryRequest, AnAdOnTheFirstTryClosesTheWaitingPanelAndPaysWhenWatched) {
    start_manager();
    save(keys::tt_coin, 250);
    new_AD_Call& p = panel();
    // Taken once the manager has started, so its own first loads are already counted and a later
    // difference comes from the placement.
    const int requests = rewarded_requests();
    // Set to 1 so that the press can be seen to put it back to 0.
    save(keys::LoadReward, 1);
    p.Get_Coins_Varek();
    EXPECT_EQ(saved(keys::LoadReward), 0);
    EXPECT_TRUE(waiting->active_self());
    // The two waits stop at 0.95 s and 1.05 s, on either side of the first try.
    run(0.95);
    EXPECT_EQ(rewarded_shows(), 0) << "the first try comes 1 s after the press";
    run(0.1);
    EXPECT_EQ(rewarded_shows(), 1);
    EXPECT_FALSE(waiting->active_self());
    EXPECT_FALSE(p.is_invoking("waitAD_Later")) << "no second try";
    EXPECT_EQ(rewarded_requests(), requests) << "no load request";
    EXPECT_EQ(saved(keys::tt_coin), 250) << "nothing is paid before the ad is watched";
    // The ad has to play to its end before it pays; this second covers that, and 250 then doubles
    // to 500.
    run(1);
    EXPECT_EQ(saved(keys::tt_coin), 500);
    EXPECT_EQ(p.Coin, 500);
}

TEST_F(TwoTryRequest, WithNoAdAtAllTheWaitingPanelClosesSevenSecondsAfterThePress) {
    no_rewarded_fill();
    start_manager();
    save(keys::tt_coin, 250);
    new_AD_Call& p = panel();
    const int requests = rewarded_requests();
    p.Get_Coins_Varek();
    run(1.05);
    EXPECT_TRUE(waiting->active_self());
    EXPECT_GT(rewarded_requests(), requests) << "the first try asks for a load";
    EXPECT_TRUE(p.is_invoking("waitAD_Later"));
    // Brings the time since the press to 6.95 s; the next 0.1 s passes the second try at 7 s,
    // which closes the panel although it too has no ad.
    run(5.9);
    EXPECT_TRUE(waiting->active_self());
    run(0.1);
    EXPECT_FALSE(waiting->active_self());
    EXPECT_EQ(count("Tolva >> Admob:rad:ShowCall"), 2u) << "two tries, no third";
    run(10);
    EXPECT_EQ(count("Tolva >> Admob:rad:ShowCall"), 2u);
    EXPECT_EQ(saved(keys::tt_coin), 250);
}

TEST_F(TwoTryRequest, TheSecondTryShowsTheAdThatTheFirstTryAskedFor) {
    no_rewarded_fill();
    start_manager();
    // The order matters: the manager starts while nothing fills, so the first try finds no ad.
    // Allowing this unit afterwards lets the load asked for by that try succeed in time for the
    // second.
    fill("test/rewarded-high", true);
    new_AD_Call& p = panel();
    p.Get_Coins_Varek();
    run(1.05);
    EXPECT_EQ(rewarded_shows(), 0);
    run(6);
    EXPECT_EQ(rewarded_shows(), 1);
    EXPECT_FALSE(waiting->active_self());
    run(1);
    EXPECT_EQ(saved(keys::tt_coin), 100) << "an empty balance becomes 100";
}

// Each press is its own request with its own callback: the first shows the ad; the second
// finds it already on its way, asks for a load and shows the next ad 6 s later.
TEST_F(TwoTryRequest, TwoPressesMakeTwoIndependentRequests) {
    start_manager();
    save(keys::tt_coin, 250);
    new_AD_Call& p = panel();
    p.Get_Coins_Varek();
    p.Get_Coins_Varek();
    run(1.05);
    // Both first tries reach the manager, but only one ad can be shown. The other request keeps
    // its second try, so the balance goes from 250 to 500 and then to 1000.
    EXPECT_EQ(count("Tolva >> Admob:rad:ShowCall"), 2u);
    EXPECT_EQ(rewarded_shows(), 1);
    EXPECT_TRUE(p.is_invoking("waitAD_Later"));
    run(1);
    EXPECT_EQ(saved(keys::tt_coin), 500);
    run(6);
    EXPECT_EQ(rewarded_shows(), 2);
    EXPECT_EQ(saved(keys::tt_coin), 1000);
}

TEST_F(TwoTryRequest, ARewardThatArrivesAfterThePlacementIsGonePaysNothing) {
    start_manager();
    save(keys::tt_coin, 250);
    new_AD_Call& p = panel();
    p.Get_Coins_Varek();
    run(1.05);
    ASSERT_EQ(rewarded_shows(), 1);
    // The ad is already showing when its placement is destroyed, so the reward arrives with no
    // panel to receive it. Had it paid, the balance would be 500.
    engine.world().destroy(p.game_object());
    run(1);
    EXPECT_EQ(saved(keys::tt_coin), 250);
}

// start_manager() is not called, so both tries find no manager. The 7.05 s wait runs just past the
// second one, which must still close the panel.
TEST_F(TwoTryRequest, WithoutAnAdManagerTheRequestIsReportedAndTheWaitingPanelStillCloses) {
    new_AD_Call& p = panel();
    p.Get_Coins_Varek();
    run(7.05);
    EXPECT_FALSE(waiting->active_self());
    EXPECT_TRUE(warned("new_AD_Call on /Panel: no ad manager is running"));
}

// The members differ in their waiting object, whether the press opens it, their delays
// and their reward. Nothing is loaded, so both tries run.
TEST_F(TwoTryRequest, EveryMemberFollowsThePatternWithItsOwnWaitingObjectAndDelays) {
    struct Member {
        const char* name;
        bool press_opens;
        // The first delay counts from the press, the second from the first try.
        double first, second;
        // Builds the member with `waiting` as its waiting object; returns its press.
        std::function<std::function<void()>(GameObject&)> build;
    };
    // These two placements wait with the offer panel itself, held in This, and not with a separate
    // Reward object; the press therefore does not open it.
    auto offer_panel = [](auto& member, GameObject& w) { member.This = &w; };
    const Member members[] = {
        {"ButtonAD", false, 1, 6,
         [&](GameObject& w) {
             // The returned press copies the pointer, as it is called after this lambda and its
             // locals have ended.
             auto* b = &make<ButtonAD>("B", [&](ButtonAD& m, GameObject&) { offer_panel(m, w); });
             return std::function<void()>([b] { b->Get_Coins_Varek(); });
         }},
        {"skipreward", false, 1, 6,
         [&](GameObject& w) {
             auto* s =
                 &make<skipreward>("S", [&](skipreward& m, GameObject&) { offer_panel(m, w); });
             return std::function<void()>([s] { s->Get_Coins_Varek(); });
         }},
        {"new_AD_Call", true, 1, 6,
         [&](GameObject& w) {
             auto* p = &make<new_AD_Call>("P", [&](new_AD_Call& m, GameObject&) { m.Reward = &w; });
             return std::function<void()>([p] { p->Get_Coins_Varek(); });
         }},
        {"new_AD_Call1", true, 1, 6,
         [&](GameObject& w) {
             auto* p =
                 &make<new_AD_Call1>("P1", [&](new_AD_Call1& m, GameObject&) { m.Reward = &w; });
             return std::function<void()>([p] { p->Get_Coins_Varek(); });
         }},
        {"RoadAddmanager", true, 2, 3,
         [&](GameObject& w) {
             auto* r = &make<RoadAddmanager>("R", [&](RoadAddmanager& m, GameObject&) {
                 // The delays are fields here, and 2 and 3 differ from the fixed 1 and 6 of the
                 // others, so the test shows that min_TimeR sets the first wait and TimeR the
                 // second.
                 m.Reward = &w;
                 m.min_TimeR = 2;
                 m.TimeR = 3;
             });
             return std::function<void()>([r] { r->AD_Watching(); });
         }},
    };
    no_rewarded_fill();
    start_manager();
    for (const Member& m : members) {
        SCOPED_TRACE(m.name);
        GameObject& w = object(std::string("Waiting") + m.name, nullptr, true);
        std::function<void()> press = m.build(w);
        w.set_active(false);  // RoadAddmanager closes it when enabled; start all closed
        // Show calls are counted from this mark. Each member's two tries are over before the next
        // begins, so the counts do not mix.
        mark();
        save(keys::LoadReward, 1);
        press();
        EXPECT_EQ(saved(keys::LoadReward), 0);
        EXPECT_EQ(w.active_self(), m.press_opens);
        w.set_active(true);  // an offer panel that is on screen
        // The four waits stop just before and after each try: at 0.95, 1.05, 6.95 and 7.05 s for
        // delays of 1 and 6, and at 1.95, 2.05, 4.95 and 5.05 s for RoadAddmanager.
        run(m.first - 0.05);
        EXPECT_TRUE(w.active_self());
        run(0.1);
        EXPECT_EQ(count_since_mark("Tolva >> Admob:rad:ShowCall"), 1u);
        EXPECT_TRUE(w.active_self()) << "nothing shown: it waits for the second try";
        run(m.second - 0.1);
        EXPECT_TRUE(w.active_self());
        run(0.1);
        EXPECT_FALSE(w.active_self());
        EXPECT_EQ(count_since_mark("Tolva >> Admob:rad:ShowCall"), 2u);
    }
}

}  // namespace
}  // namespace vexo::testing
