// The road ad break: trigger, countdown, offer and the form change on reward.
#include "ads/placements/road_addmanager.h"
#include "ads/placements/road_forms.h"
#include "ads/placements/road_pieces.h"
#include "ads/placements/road_timer.h"
#include "ads/placements/road_triger.h"
#include "placements_fixture.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"

namespace vexo::testing {
namespace {

using placements::RoadForm;

// A road offer as a level would hold it: the offer behaviour on the road, its panel with
// the countdown on it (so that opening the panel starts the countdown), a waiting panel,
// the gameplay controls, and a trigger. `offered` picks the one flag of both.
class Road : public GameTest {
  protected:
    void build(RoadForm offered) {
        game = &make_game();
        controls = &object("Controls").add_component<Canvas>();
        // The countdown sits on the offer panel: opening the panel starts it, and its end
        // closes the panel.
        timer = &make<RoadTimer>("OfferPanel", [&](RoadTimer& t, GameObject&) {
            t.Control_Panel = {Ref<Canvas>(controls)};
        });
        panel = &timer->game_object();
        label = &object("Count", panel).add_component<Text>();
        timer->Time_Text = label;
        waiting = &object("Waiting", nullptr, false);
        road_piece = &object("RoadPiece");
        offer = &make<RoadAddmanager>("Offer", [&](RoadAddmanager& r, GameObject&) {
            r.manager = game;
            set_flag(r, offered);
            r.AD_Wala_Pannel = panel;
            r.Reward = waiting;
            r.All_transform = {Ref<GameObject>(road_piece)};
        });
        timer->ram = offer;
        trigger = &make<RoadTriger>("Trigger", [&](RoadTriger& t, GameObject&) {
            t.ram = offer;
            t.rt = timer;
            t.manager = game;
            set_flag(t, offered);
        });
    }
    template <class T>
    static void set_flag(T& road, RoadForm form) {
        road.vexo = form == RoadForm::Vexo;
        road.dino = form == RoadForm::Dino;
        road.car = form == RoadForm::Car;
        road.flyC = form == RoadForm::FlyC;
        road.tank = form == RoadForm::Tank;
    }
    void enter(const std::string& name) {
        GameObject& other = object(name);
        Contact contact;
        contact.other = &other;
        engine.world().dispatch_trigger(trigger->game_object(), contact);
    }
    // Puts the player into `form` through the controller's own changes. The flying vehicle
    // is entered straight from the robot: by way of the car, the car would stay on.
    void become(RoadForm form) {
        switch (form) {
            case RoadForm::Vexo:
                break;
            case RoadForm::Dino:
                game->mtm_Vexo2Dino();
                break;
            case RoadForm::Car:
                game->mtm_Vexo2Car();
                break;
            case RoadForm::FlyC:
                game->Transform_to_Lion();
                break;
            case RoadForm::Tank:
                game->mtm_Vexo2Tank();
                break;
        }
        run(0.3);
        ASSERT_EQ(player(*game), placements::form_object_name(form));
    }

    Game_Manager* game = nullptr;
    Canvas* controls = nullptr;
    GameObject *panel = nullptr, *waiting = nullptr, *road_piece = nullptr;
    RoadAddmanager* offer = nullptr;
    Text* label = nullptr;
    RoadTimer* timer = nullptr;
    RoadTriger* trigger = nullptr;
};

TEST_F(Road, OnlyAPlayerInAnotherFormArmsTheOffer) {
    struct Case {
        const char* entering;
        bool arms;
    };
    const Case cases[] = {{"CarRun", false}, {"Tank", true}, {"Vexo", true},
                          {"CarFly", true},  {"Dino", true}, {"Traffic", false}};
    build(RoadForm::Car);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entering);
        panel->set_active(false);
        mark();
        enter(c.entering);
        EXPECT_EQ(panel->active_self(), c.arms);
        EXPECT_EQ(since_mark().front(), "Vexo") << "the player's current object, first";
    }
}

TEST_F(Road, TheTriggersMarkerFollowsTheControllersStop) {
    for (bool stop : {false, true}) {
        Game_Manager& g = make_game();
        g.Need_Stop = stop;
        RoadTriger& t = make<RoadTriger>("Trigger", [&](RoadTriger& r, GameObject& self) {
            r.manager = &g;
            object("Marker", &self, !stop);
        });
        EXPECT_EQ(t.Stop, stop);
        EXPECT_EQ(t.game_object().child(0)->active_self(), stop);
    }
}

TEST_F(Road, TheCountdownShowsThreeAtOnceAndAsksForTheAdAtZero) {
    start_manager();
    build(RoadForm::Tank);
    enter("CarRun");
    EXPECT_TRUE(panel->active_self());
    EXPECT_EQ(label->text, "3");
    EXPECT_FALSE(controls->enabled());
    run(1.05);
    EXPECT_EQ(label->text, "2");
    run(1);
    EXPECT_EQ(label->text, "1");
    EXPECT_FALSE(waiting->active_self());
    run(1);
    EXPECT_EQ(label->text, "0");
    EXPECT_TRUE(waiting->active_self()) << "the request has begun";
    EXPECT_FALSE(panel->active_self());
    EXPECT_TRUE(controls->enabled());
    EXPECT_EQ(timer->TimeR, 4);
    run(1);
    EXPECT_EQ(rewarded_shows(), 1) << "the first try, min_TimeR after the request";
    EXPECT_FALSE(waiting->active_self());
}

TEST_F(Road, SkipBeforeZeroClosesTheOfferWithoutAnAd) {
    start_manager();
    build(RoadForm::Tank);
    enter("Vexo");
    run(1.05);
    offer->AD_Skip();
    EXPECT_FALSE(panel->active_self());
    EXPECT_TRUE(controls->enabled());
    EXPECT_EQ(timer->TimeR, 4);
    EXPECT_FALSE(timer->Chk);
    run(10);
    EXPECT_EQ(count("Tolva >> Admob:rad:ShowCall"), 0u);
}

// The tick that switches the timer off leaves one more tick behind; a second offer must
// still count down once a second.
TEST_F(Road, ASecondOfferCountsAtTheSamePace) {
    start_manager();
    build(RoadForm::Tank);
    enter("Vexo");
    run(3.05);
    ASSERT_FALSE(panel->active_self());
    run(0.5);
    enter("Vexo");
    EXPECT_EQ(label->text, "3");
    run(1.05);
    EXPECT_EQ(label->text, "2");
    run(1);
    EXPECT_EQ(label->text, "1");
}

TEST_F(Road, WatchingDoesNotStopTheCountdown) {
    start_manager();
    build(RoadForm::Tank);
    enter("Vexo");
    offer->AD_Watching();
    run(1.05);
    EXPECT_EQ(rewarded_shows(), 1);
    run(2);
    EXPECT_FALSE(panel->active_self()) << "at 0 it asks again";
    EXPECT_TRUE(waiting->active_self());
}

TEST_F(Road, ARewardChangesTheTankIntoTheCraneThroughTheRobot) {
    start_manager();
    build(RoadForm::Dino);
    become(RoadForm::Tank);
    enter("Tank");
    run(3.05);
    run(1.05);
    ASSERT_EQ(rewarded_shows(), 1);
    run(1);  // watched: the reward
    EXPECT_FALSE(road_piece->active_self());
    EXPECT_EQ(player(*game), "Vexo");
    EXPECT_FALSE(waiting->active_self());
    run(0.25);
    EXPECT_EQ(player(*game), "Dino");
    EXPECT_EQ(active_forms(*game), (std::vector<std::string>{"Dino"}));
}

TEST_F(Road, ARewardWithoutNetworkClosesTheOfferAndChangesNothing) {
    build(RoadForm::Dino);
    enter("Vexo");
    waiting->set_active(true);
    engine.device().set_reachability(NetworkReachability::NotReachable);
    offer->Chk_Coins();
    EXPECT_FALSE(panel->active_self());
    EXPECT_FALSE(waiting->active_self());
    EXPECT_TRUE(road_piece->active_self());
    run(0.5);
    EXPECT_EQ(player(*game), "Vexo");
}

// Every cell of the offer's table: from each form, the reward ends in the offered form,
// with every other form object switched off.
TEST_F(Road, EveryOfferedFormIsReachedFromEveryForm) {
    for (RoadForm offered : placements::kRoadForms) {
        for (RoadForm current : placements::kRoadForms) {
            SCOPED_TRACE(std::string(placements::form_object_name(current)) + " offered " +
                         std::string(placements::form_object_name(offered)));
            engine.world().unload_everything();
            reset_ad_state_for_tests();
            build(offered);
            become(current);
            offer->Chk_Coins();
            run(0.3);
            EXPECT_EQ(player(*game), placements::form_object_name(offered));
            EXPECT_EQ(
                active_forms(*game),
                (std::vector<std::string>{std::string(placements::form_object_name(offered))}));
            EXPECT_FALSE(road_piece->active_self());
        }
    }
}

// A robot offered the flying vehicle turns into the car, which the later car test answers
// with its own change back to the robot on the way to the flying vehicle.
TEST_F(Road, TheFlyingVehicleOfferToTheRobotPassesThroughTheCarInOnePass) {
    build(RoadForm::FlyC);
    offer->Chk_Coins();
    EXPECT_EQ(player(*game), "Vexo");
    EXPECT_FALSE(game->Car->active_self());
    run(0.3);
    EXPECT_EQ(player(*game), "CarFly");
}

TEST_F(Road, RoadPieceShowsOnlyItsChosenChildOfTheFirstFive) {
    GameObject& piece = object("Piece");
    for (int i = 0; i < 7; ++i)
        object("Child" + std::to_string(i), &piece, i == 6 || i == 0);
    piece.set_active(false);
    Road_Obj& r = piece.add_component<Road_Obj>();
    r.xXx = 2;
    piece.set_active(true);
    std::string states;
    for (size_t i = 0; i < 7; ++i)
        states += piece.child(i)->active_self() ? '1' : '0';
    EXPECT_EQ(states, "0010001") << "children from 5 on keep their state";

    piece.set_active(false);
    r.xXx = 5;
    piece.set_active(true);
    EXPECT_TRUE(piece.child(5)->active_self());
    EXPECT_FALSE(piece.child(2)->active_self());

    piece.set_active(false);
    r.xXx = 9;
    piece.set_active(true);
    EXPECT_TRUE(warned("Road_Obj on /Piece: xXx 9 names no child"));
}

}  // namespace
}  // namespace vexo::testing
