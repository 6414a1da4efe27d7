/*
 * Drives the power handler on a grounded hero and checks what each press changes at once and what
 * follows later. An accepted press plays a state, changes the first camera state, turns root
 * motion on and schedules Jump_Blast. The blast switches off what it strikes on the damage layer,
 * scores 100 for each enemy or car part and raises the cover for two seconds. Time moves only when
 * a test steps the engine, so checks made straight after a press see the state before the blast.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "gameplay/powers/power_handler.h"
#include "gameplay/powers/powers_fixture.h"
#include "platform/packages/traffic_manager.h"
#include "platform/packages/traffic_vehicle.h"
#include "platform/physics/rigidbody.h"

namespace vexo {
namespace {

using testing::PowersFixture;

class Powers : public PowersFixture {};

// The other tests lean on these three facts: presses are refused off the ground, and the distances
// they use follow from the radius of 6.
TEST_F(Powers, HandlerIsTheInstanceAndStandsOnTheGround) {
    EXPECT_EQ(my_Power_Handler::instance.get(), handler);
    EXPECT_TRUE(control->grounded());
    EXPECT_FLOAT_EQ(handler->EffectRadius, 6);
}

TEST_F(Powers, SuperPowerTwoBlastsAfterTwoSecondsWithinReachOnly) {
    GameObject& near = enemy_at(4);
    // The unit box at 13 starts at 12.5, just past the reach of 12, so it must survive the blast
    // that takes the one at 4.
    GameObject& far = enemy_at(13);
    handler->SuperPower(2);
    EXPECT_EQ(animator->current_state(), "power_2");
    EXPECT_FLOAT_EQ(view().field_of_view, 80);
    EXPECT_FLOAT_EQ(view().height, 3);
    EXPECT_TRUE(control->use_root_motion);
    EXPECT_FLOAT_EQ(cam->states[1].field_of_view, 50);  // only the first state changes

    seconds(1.9);
    EXPECT_TRUE(near.active_self());
    EXPECT_FALSE(cover->active_self());
    seconds(0.1);
    EXPECT_FALSE(near.active_self());
    EXPECT_TRUE(far.active_self());
    EXPECT_EQ(game->S_Counter, 100);
    EXPECT_TRUE(effect->active_self());
    EXPECT_FLOAT_EQ(effect->position().z, 4);
    EXPECT_TRUE(cover->active_self());
}

// With radius 6, a reach of 12 ahead and 6 behind means a segment from the hero to 6 ahead. Behind
// the hero the nearer face is z + 0.5: the box at -6 begins at -5.5 and is struck, the one at -7
// begins at -6.5 and is missed. Ahead, 12.4 begins at 11.9 and 12.6 at 12.1.
TEST_F(Powers, BlastReachIsRadiusAroundTheSegmentAhead) {
    struct Case {
        float z;
        bool destroyed;
    };
    // Unit boxes: their near face is z - 0.5; the reach ends 12 ahead and 6 behind.
    for (Case c :
         {Case{0, true}, Case{-6, true}, Case{-7, false}, Case{12.4f, true}, Case{12.6f, false}}) {
        SCOPED_TRACE(c.z);
        GameObject& e = enemy_at(c.z);
        handler->Jump_Blast();
        EXPECT_EQ(!e.active_self(), c.destroyed);
        // Removes a survivor, so that the next case has just its own enemy in the scene.
        e.set_active(false);
    }
}

// The first enemy is within reach but on layer 4, outside the mask. The second has two colliders
// in reach, and a score of 100 rather than 200 shows that hits are counted by object, not by
// collider.
TEST_F(Powers, BlastSkipsOtherLayersAndStrikesEachObjectOnce) {
    GameObject& other = enemy_at(3, 4);
    GameObject& twice = enemy_at(5);
    twice.add_component<BoxCollider>().center = {0, 1, 0};
    handler->Jump_Blast();
    EXPECT_TRUE(other.active_self());
    EXPECT_FALSE(twice.active_self());
    EXPECT_EQ(game->S_Counter, 100);
}

// The gameplay scene's robots carry their collider on a child named for its colour, and
// the Enemy on the robot with the body; the blast strikes the robot.
TEST_F(Powers, BlastStrikesARobotThroughTheColliderOfItsChild) {
    GameObject& robot = object("Robot", {0, 0, 4}, "Enemy");
    robot.add_component<Rigidbody>().use_gravity = false;
    robot.add_component<Enemy>();
    GameObject& red = world.create_object("Red", &robot);
    red.set_tag("Enemy");
    // Only the child is put on the enemy layer here, so the hit has to be found on the child and
    // then carried up to the robot that holds the Enemy.
    red.set_layer(kEnemyLayer);
    red.add_component<BoxCollider>();
    handler->Jump_Blast();
    EXPECT_FALSE(robot.active_self());
    EXPECT_EQ(game->S_Counter, 100) << "struck once, through one of its colliders";
    EXPECT_FLOAT_EQ(effect->position().z, 4);
}

// Two enemies share one effect object, which ends with the position and rotation of the last one
// struck. The 45 degree turn makes a copied rotation differ from an untouched one.
TEST_F(Powers, EffectEndsAtTheLastEnemyStruck) {
    enemy_at(2);
    GameObject& last = enemy_at(8);
    last.set_rotation(Quat::euler(0, 45, 0));
    handler->Jump_Blast();
    EXPECT_EQ(game->S_Counter, 200);
    EXPECT_FLOAT_EQ(effect->position().z, 8);
    EXPECT_NEAR(effect->rotation().y, last.rotation().y, 1e-6f);
}

TEST_F(Powers, PowerStartsTable) {
    struct Case {
        std::string name;
        std::function<void(my_Power_Handler&)> press;
        std::string state;
        float fov, height, blast_after;
    };
    const Case cases[] = {
        {"SuperPower", [](my_Power_Handler& h) { h.SuperPower(1); }, "power_1", 80, 3, 2},
        {"SuperPower1", [](my_Power_Handler& h) { h.SuperPower1(7); }, "power_7", 85, 3.5f, 2},
        {"NewPower", [](my_Power_Handler& h) { h.NewPower(1); }, "power_1", 90, 2.4f, 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& e = enemy_at(4);
        c.press(*handler);
        EXPECT_EQ(animator->current_state(), c.state);
        EXPECT_FLOAT_EQ(view().field_of_view, c.fov);
        EXPECT_FLOAT_EQ(view().height, c.height);
        EXPECT_TRUE(control->use_root_motion);
        // Stops one frame short of the blast. For NewPower 0.2 s is twelve frames of 1/60 s, so
        // the enemy must live through the eleventh and be gone after the twelfth.
        seconds(c.blast_after - 1.0 / 60);
        EXPECT_TRUE(e.active_self());
        seconds(1.0 / 60);
        EXPECT_FALSE(e.active_self());
        handler->PowerEnd1();
        EXPECT_FLOAT_EQ(view().field_of_view, 60);
        EXPECT_FLOAT_EQ(view().height, 2.4f);
        EXPECT_FALSE(control->use_root_motion);
        // Lets the two seconds of cover that follow a blast run out before the next case presses.
        seconds(2);
    }
}

// The cover is raised by hand first, because a press that hid it would otherwise go unnoticed. The
// blast comes at 0.2 s; the cover is still up 1.95 s after it and down at 2.05 s.
TEST_F(Powers, NewPowerLeavesTheCoverUpForTwoSecondsFromTheBlast) {
    cover->set_active(true);
    handler->NewPower(1);
    EXPECT_TRUE(cover->active_self());  // no cover change at the press
    seconds(0.2);
    EXPECT_TRUE(cover->active_self());
    seconds(1.95);
    EXPECT_TRUE(cover->active_self());
    seconds(0.1);
    EXPECT_FALSE(cover->active_self());
}

TEST_F(Powers, SuperPowerHidesTheCoverAtThePress) {
    cover->set_active(true);
    handler->SuperPower(2);
    EXPECT_FALSE(cover->active_self());
}

TEST_F(Powers, NothingHappensInTheAir) {
    control->ground_height = -5;
    // The controller needs a frame to notice that the ground now lies 5 below the hero.
    engine.step_frame();
    ASSERT_FALSE(control->grounded());
    cover->set_active(true);
    GameObject& e = enemy_at(4);
    handler->SuperPower(2);
    handler->SuperPower1(2);
    handler->NewPower(2);
    EXPECT_TRUE(cover->active_self());
    EXPECT_FLOAT_EQ(view().field_of_view, 60);
    EXPECT_FLOAT_EQ(view().height, 2.4f);
    EXPECT_FALSE(control->use_root_motion);
    EXPECT_EQ(animator->current_state(), "");
    EXPECT_FALSE(handler->is_invoking("Jump_Blast"));
    // Longer than the longest blast delay of 2 s, so a blast scheduled by a refused press would
    // have struck the enemy by now.
    seconds(3);
    EXPECT_TRUE(e.active_self());
}

TEST_F(Powers, TheDeathPlaysOnTheHeroOnShowAndQuietlyNotOnAHiddenOne) {
    handler->deathanimation();
    EXPECT_EQ(animator->current_state(), "Death");
    // Riding a vehicle: the hero is hidden, and its death is not asked of its animator.
    animator->stop();
    player->set_active(false);
    // A hidden hero's animator must not even be asked, so the call may add no message to the
    // diagnostics.
    const size_t before = engine.diagnostics().messages().size();
    handler->deathanimation();
    EXPECT_EQ(engine.diagnostics().messages().size(), before);
    player->set_active(true);
    // The animator was stopped before the hero was hidden, so finding "Death" here would mean that
    // the second call had played it.
    EXPECT_NE(animator->current_state(), "Death");
}

// Presses at 0 s and 1 s blast at 2 s and 3 s, so the second press does not replace the first. The
// cover is still up at 4.5 s, past the 4 s at which the first blast alone would have lowered it,
// and is down at 5.1 s, counted from the second blast.
TEST_F(Powers, TwoPressesBlastTwiceAndTheCoverStaysForTheLater) {
    handler->SuperPower(2);
    seconds(1);
    GameObject& late = enemy_at(4);
    handler->SuperPower(2);  // hides the cover of nothing yet
    seconds(1);              // first blast
    EXPECT_FALSE(late.active_self());
    late.set_active(true);
    seconds(1);  // second blast
    EXPECT_FALSE(late.active_self());
    seconds(1.5);  // 2.5 s after the first blast, 1.5 s after the second
    EXPECT_TRUE(cover->active_self());
    seconds(0.6);
    EXPECT_FALSE(cover->active_self());
}

// The car is a child of the traffic manager, while its wreck is looked for among the root objects,
// at the place where the car stood.
TEST_F(Powers, EnemyCarLeavesItsWreckAndLeavesTheTraffic) {
    auto& manager = object("Traffic", {-4, 0, 0}).add_component<TrafficManager>();
    GameObject& car = world.create_object("Car", &manager.game_object());
    car.set_position({0, 0, 5});
    car.set_layer(kEnemyLayer);
    car.add_component<BoxCollider>();
    auto& vehicle = car.add_component<TrafficVehicle>();
    vehicle.manager = &manager;
    vehicle.wreck = &make_template("Wreck");
    car.add_component<Enem_Car>();
    engine.step_frame();
    handler->Jump_Blast();
    EXPECT_EQ(game->S_Counter, 100);
    ASSERT_EQ(count_roots("Wreck"), 1);
    EXPECT_FLOAT_EQ(find_root("Wreck")->position().z, 5);
    EXPECT_FALSE(car.active_self());
    EXPECT_FALSE(effect->active_self());  // the enemy effect is for robots only
}

// The Enemy and the Enem_Car each score 100, so neither treatment may end the handling of the
// object before the other has run.
TEST_F(Powers, ObjectWithBothPartsGetsBothTreatments) {
    GameObject& both = enemy_at(4);
    both.add_component<Enem_Car>();
    handler->Jump_Blast();
    EXPECT_EQ(game->S_Counter, 200);
    EXPECT_TRUE(effect->active_self());
}

TEST_F(Powers, CameraAndEffectOperationsTable) {
    GameObject& fast = object("Fast");
    GameObject& jump0 = object("J0");
    GameObject& jump1 = object("J1");
    GameObject& jump2 = object("J2");
    GameObject& tornado = object("Tornado");
    GameObject& clap = object("Clap");
    GameObject& left = object("L");
    GameObject& right = object("R");
    GameObject& ui = object("RobotUI");
    // The hands are left out of this list: they start switched on so that Clap_Particals can be
    // seen to hide them.
    for (GameObject* o : {&fast, &jump0, &jump1, &jump2, &tornado, &clap, &ui})
        o->set_active(false);
    handler->Fast_Particals = &fast;
    handler->JumpParticals = &jump0;
    handler->JumpParticals1 = &jump1;
    handler->JumpParticals2 = &jump2;
    handler->JumpParticals3 = &tornado;
    handler->c_particals = &clap;
    handler->L_hand = &left;
    handler->R_hand = &right;
    game->Robot_UI = &ui;

    handler->Fast_On();
    EXPECT_TRUE(handler->Fast);
    EXPECT_TRUE(fast.active_self());
    EXPECT_FLOAT_EQ(view().field_of_view, 80);
    handler->Fast_Off();
    EXPECT_FALSE(handler->Fast);
    EXPECT_FALSE(fast.active_self());
    EXPECT_FLOAT_EQ(view().field_of_view, 60);

    handler->Jump_Particals();
    handler->Jump_Particals1();
    handler->Jump_Particals2();
    EXPECT_TRUE(jump0.active_self() && jump1.active_self() && jump2.active_self());

    handler->roll_Camera_On();
    EXPECT_FLOAT_EQ(view().field_of_view, 90);
    handler->roll_Camera_Off();
    EXPECT_FLOAT_EQ(view().field_of_view, 60);

    handler->TornadoCaller();
    EXPECT_TRUE(tornado.active_self());
    // Widens the view to 90 first, so that the 60 checked below can only come from
    // TornadoCallerOff.
    handler->roll_Camera_On();
    handler->TornadoCallerOff();
    EXPECT_FALSE(tornado.active_self());
    EXPECT_FLOAT_EQ(view().field_of_view, 60);

    handler->SuperPower1(1);  // height 3.5
    handler->Clap_Particals();
    EXPECT_TRUE(clap.active_self());
    EXPECT_FALSE(left.active_self() || right.active_self());
    EXPECT_FLOAT_EQ(view().height, 2.4f);
    handler->hand_Par();
    EXPECT_TRUE(left.active_self() && right.active_self());

    handler->Robotuion();
    EXPECT_TRUE(ui.active_self());

    // Ends the power begun by SuperPower1(1) above, which had turned root motion on.
    handler->PowerEnd();
    EXPECT_FLOAT_EQ(view().field_of_view, 60);
    EXPECT_FALSE(control->use_root_motion);
}

TEST_F(Powers, DeathAnimationPlaysDeathThroughTheInstance) {
    my_Power_Handler::instance->deathanimation();
    EXPECT_EQ(animator->current_state(), "Death");
}

// One point of damage against one point of health is exactly lethal, and the death must reach the
// handler without the test calling it.
TEST_F(Powers, TheHerosDeathRunsTheHandlersDeathStep) {
    game->HP = 1;
    game->ApplyDamageToPayer(1);
    EXPECT_EQ(animator->current_state(), "Death");
}

TEST_F(Powers, MissingSceneObjectsAreSkipped) {
    GameObject& bare = object("Bare");
    auto& h = bare.add_component<my_Power_Handler>();
    engine.step_frame();
    // The handler has none of its scene references set, so each operation must check for null
    // before using one. A missing check would crash here rather than fail an expectation.
    for (auto op : {&my_Power_Handler::Fast_On, &my_Power_Handler::PowerEnd1,
                    &my_Power_Handler::deathanimation, &my_Power_Handler::Clap_Particals,
                    &my_Power_Handler::Jump_Blast, &my_Power_Handler::TornadoCallerOff})
        (h.*op)();
    h.SuperPower(1);  // no controller: never grounded
    EXPECT_FALSE(h.is_invoking("Jump_Blast"));
}

}  // namespace
}  // namespace vexo
