/*
 * Runs small physics scenes step by step and checks which objects are told of a collision or
 * trigger entry, in what order and with what contact data. Objects are given a log, and every hook
 * call appends "Receiver.kind(Other)" to the journal that the fixture shares between them, so one
 * string list shows both who heard and when. Tests that run several cases in one world destroy
 * their objects after each case, and those that read the journal clear it first, so that nothing
 * carries over.
 */
#include "physics_test_support.h"

namespace vexo::testing {
namespace {

using Strings = std::vector<std::string>;
using Reaction = ContactLog::Reaction;

class ContactEvents : public PhysicsTest {
  protected:
    // A ball of radius 0.5 whose bottom is `gap` above the ground's top face.
    GameObject& ball(float gap = 0.5f, const std::string& name = "Ball") {
        // The centre lies one radius above the bottom: the default gap gives y = 1, and a gap of 0
        // starts the ball exactly on the ground.
        GameObject& b = object(name, {0, 0.5f + gap, 0});
        sphere(b);
        body(b);
        log(b);
        return b;
    }
};

TEST_F(ContactEvents, CollisionEntersOncePerTouchAndAgainAfterSeparating) {
    GameObject& g = ground();
    log(g);
    GameObject& b = ball();
    step(100);  // lands after some 16 steps, then rests
    // The steps spent resting add no entries: a pair is reported when it begins to touch, not
    // while it goes on touching.
    EXPECT_EQ(journal, (Strings{"Ground.collision(Ball)", "Ball.collision(Ground)"}));
    EXPECT_TRUE(physics.touching(*g.get_component<Collider>(), *b.get_component<Collider>()));
    EXPECT_NEAR(b.position().y, 0.5f, 0.01f);

    // The ball's bottom is now 2.5 m up, and clearing the velocity makes it fall from rest. That
    // takes about sqrt(5) times as long as the first drop, some 36 steps, so 100 are enough to
    // land again.
    b.set_position({0, 3, 0});
    b.get_component<Rigidbody>()->velocity = {};
    // One step has to see the pair apart, or the next landing would count as the same touch.
    step();
    EXPECT_FALSE(physics.touching(*g.get_component<Collider>(), *b.get_component<Collider>()));
    step(100);
    EXPECT_EQ(journal, (Strings{"Ground.collision(Ball)", "Ball.collision(Ground)",
                                "Ground.collision(Ball)", "Ball.collision(Ground)"}));
}

TEST_F(ContactEvents, EachSideLearnsAboutTheOther) {
    GameObject& g = ground();
    ContactLog& ground_log = log(g);
    GameObject& b = ball();
    step(60);
    ASSERT_EQ(ground_log.contacts.size(), 1u);
    ContactLog& ball_log = *b.get_component<ContactLog>();
    ASSERT_EQ(ball_log.contacts.size(), 1u);

    const Contact& on_ball = ball_log.contacts[0];
    EXPECT_EQ(on_ball.other.get(), &g);
    EXPECT_EQ(on_ball.other_collider.get(), g.get_component<Collider>());
    // The normal points from the other object towards the one being told, so the ball gets up and
    // the ground gets down.
    expect_near(on_ball.normal, Vec3::up(), 1e-4f, "pushes the ball up");
    EXPECT_NEAR(on_ball.point.y, 0, 0.05f);
    // Dropped from 0.5 m: it hits at about sqrt(2 g h).
    EXPECT_NEAR(on_ball.relative_velocity.y, -std::sqrt(2 * kGravity * 0.5f), 0.25f);

    const Contact& on_ground = ground_log.contacts[0];
    EXPECT_EQ(on_ground.other.get(), &b);
    EXPECT_EQ(on_ground.other_collider.get(), b.get_component<Collider>());
    expect_near(on_ground.normal, -Vec3::up(), 1e-4f);
    // Compared exactly, without a tolerance: both sides are told of the same contact, with only
    // the directions reversed.
    EXPECT_EQ(on_ground.point, on_ball.point);
    EXPECT_EQ(on_ground.relative_velocity, -on_ball.relative_velocity);
}

// A body on a layer that never meets itself (one of a crowd) is seen through a short path
// once its first step has found its body: what it meets must still see it as it is at
// each step, whatever the game changed in between.
TEST_F(ContactEvents, ACrowdsBodyMeetsOthersAsItIsAtThatStep) {
    constexpr int kCrowd = 3;
    const struct {
        const char* what;
        void (*change)(Rigidbody&);
        bool collides;
        Vec3 relative_velocity;
    } cases[] = {
        {"its velocity set by the game",
         [](Rigidbody& b) {
             b.velocity = {0, -10, 0};
         },
         true,
         {0, -10, 0}},
        {"made kinematic and moved by the game",
         [](Rigidbody& b) {
             b.is_kinematic = true;
             // The target puts the ball's bottom 0.1 m below the ground's top, so the shapes do
             // overlap. The absence of a contact can then only come from the body being seen as
             // kinematic, no longer as the dynamic one found in the first steps.
             b.move_position(b.game_object().position() - Vec3(0, 0.2f, 0));
         },
         false,
         {}},  // a kinematic body and a static collider never collide
    };
    // This must come before the stepping: a layer that does not meet itself is what sends its
    // bodies down the short path.
    physics.set_layers_collide(kCrowd, kCrowd, false);
    ground();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject& ball = object("Ball", {0, 0.6f, 0});  // hovering 0.1 m above the ground
        ball.set_layer(kCrowd);
        sphere(ball);
        Rigidbody& b = body(ball, false);
        ContactLog& contacts = log(ball);
        // These steps let the world find the body while nothing touches it, so the change below
        // reaches a body that is already known.
        step(5);
        ASSERT_TRUE(contacts.contacts.empty());
        c.change(b);
        step();  // 0.2 m down: onto the ground
        ASSERT_EQ(contacts.contacts.size(), size_t(c.collides));
        if (c.collides) {
            // The contact carries the speed of approach, from before the ground stops the ball, so
            // it is exactly what the game set.
            EXPECT_EQ(contacts.contacts[0].relative_velocity, c.relative_velocity);
        }
        world.destroy_immediate(ball);
    }
}

TEST_F(ContactEvents, TriggersReportEntriesToBothSidesAndPushNothing) {
    enum class Mover { Dynamic, Kinematic, Static, DynamicTrigger };
    struct Case {
        const char* what;
        Mover mover;
        bool zone_is_trigger;
        Strings expected;
    };
    const Case cases[] = {
        {"a dynamic body through a static trigger",
         Mover::Dynamic,
         true,
         {"Zone.trigger(Mover)", "Mover.trigger(Zone)"}},
        {"a kinematic body through a static trigger",
         Mover::Kinematic,
         true,
         {"Zone.trigger(Mover)", "Mover.trigger(Zone)"}},
        {"a static collider through a static trigger", Mover::Static, true, {}},
        {"a trigger on a body through a static solid",
         Mover::DynamicTrigger,
         false,
         {"Zone.trigger(Mover)", "Mover.trigger(Zone)"}},
    };
    for (const Case& c : cases) {
        journal.clear();
        GameObject& zone = object("Zone");
        // The zone spans x from -1 to 1, so a mover of radius 0.5 coming from x = -3 touches it
        // while its centre is between -1.5 and 1.5.
        box(zone, {2, 2, 2}).is_trigger = c.zone_is_trigger;
        log(zone);
        GameObject& mover = object("Mover", {-3, 0, 0});
        sphere(mover).is_trigger = c.mover == Mover::DynamicTrigger;
        log(mover);
        Rigidbody* rb = nullptr;
        if (c.mover == Mover::Dynamic || c.mover == Mover::DynamicTrigger) {
            rb = &body(mover, false);
            rb->velocity = {5, 0, 0};
        } else if (c.mover == Mover::Kinematic) {
            kinematic(mover);
        }
        for (int i = 0; i < 60; ++i) {  // 6 m across the zone
            // rb stays null for the kinematic mover too, so both it and the static one are carried
            // by hand, 0.1 m a step. The dynamic ones cover the same distance by their velocity.
            if (!rb)
                mover.set_position(mover.position() + Vec3(0.1f, 0, 0));
            step();
        }
        EXPECT_EQ(journal, c.expected) << c.what;
        EXPECT_GT(mover.position().x, 2.5f) << c.what << ": nothing stops it";
        if (rb) {
            EXPECT_EQ(rb->velocity, Vec3(5, 0, 0)) << c.what;
        }
        world.destroy_immediate(zone);
        world.destroy_immediate(mover);
    }
}

TEST_F(ContactEvents, InactiveOrDisabledCollidersTakeNoPartUntilBack) {
    struct Case {
        const char* what;
        void (*switch_off)(GameObject& ball, bool off);
    };
    const Case cases[] = {
        {"collider disabled",
         [](GameObject& b, bool off) { b.get_component<Collider>()->set_enabled(!off); }},
        {"object inactive", [](GameObject& b, bool off) { b.set_active(!off); }},
        {"parent inactive", [](GameObject& b, bool off) { b.parent()->set_active(!off); }},
    };
    for (const Case& c : cases) {
        journal.clear();
        GameObject& g = ground();
        log(g);
        GameObject& holder = object("Holder");
        GameObject& b = object("Ball", {0, 0.45f, 0}, &holder);  // already sunk in a little
        sphere(b);
        body(b, false);
        log(b);
        // Switched off before the first step, so the pair has never touched and the entries after
        // switching on are its first.
        c.switch_off(b, true);
        step(10);
        EXPECT_TRUE(journal.empty()) << c.what;
        EXPECT_EQ(physics.touching_pair_count(), 0u) << c.what;
        c.switch_off(b, false);
        step(10);
        EXPECT_EQ(journal, (Strings{"Ground.collision(Ball)", "Ball.collision(Ground)"})) << c.what;
        world.destroy_immediate(g);
        world.destroy_immediate(holder);
    }
}

TEST_F(ContactEvents, ACollidersPairsStartAfreshWhenItIsEnabledAgain) {
    GameObject& g = ground();
    log(g);
    GameObject& b = ball(0);
    step(20);
    ASSERT_EQ(journal.size(), 2u);
    Collider& c = *b.get_component<Collider>();
    c.set_enabled(false);
    c.set_enabled(true);  // within one frame: the step never sees it gone
    step(20);
    // The ball never left the ground, yet both sides hear again: disabling the collider forgets
    // its pairs, and the contact found in the next step counts as new.
    EXPECT_EQ(journal, (Strings{"Ground.collision(Ball)", "Ball.collision(Ground)",
                                "Ground.collision(Ball)", "Ball.collision(Ground)"}));
}

TEST_F(ContactEvents, PairsWithoutADynamicBodyNeverCollide) {
    enum class Kind { Static, Kinematic, SameBody };
    struct Case {
        const char* what;
        Kind a;
        Kind b;
    };
    const Case cases[] = {
        {"two static colliders", Kind::Static, Kind::Static},
        {"a kinematic body and a static collider", Kind::Kinematic, Kind::Static},
        {"two kinematic bodies", Kind::Kinematic, Kind::Kinematic},
        {"two colliders of one body", Kind::SameBody, Kind::SameBody},
    };
    for (const Case& c : cases) {
        journal.clear();
        GameObject& root = object("Root");
        GameObject& a = object("A", {}, &root);
        // Half a metre from the box's centre, the sphere overlaps it from the start, so only the
        // kinds of the two can keep them from colliding.
        GameObject& b = object("B", {0.5f, 0, 0}, &root);
        Collider& ca = box(a);
        Collider& cb = sphere(b);
        log(a);
        log(b);
        if (c.a == Kind::Kinematic)
            kinematic(a);
        if (c.b == Kind::Kinematic)
            kinematic(b);
        // The body goes on the parent, and the colliders of both children belong to it. Testing
        // c.a is enough, as this kind is used for both sides at once.
        if (c.a == Kind::SameBody)
            body(root, false);
        step(5);
        EXPECT_TRUE(journal.empty()) << c.what;
        EXPECT_FALSE(physics.touching(ca, cb)) << c.what;
        EXPECT_EQ(b.position(), Vec3(0.5f, 0, 0)) << c.what << ": nothing was pushed";
        world.destroy_immediate(root);
    }
}

TEST_F(ContactEvents, LayerMatrixKeepsLayersApart) {
    struct Case {
        const char* what;
        int ball_layer;
        int ground_layer;
        int off_a, off_b;  // the pair switched off
        bool collide;
    };
    const Case cases[] = {
        {"same layer, other pair off", 0, 0, 2, 3, true},
        {"their pair off", 2, 3, 2, 3, false},
        {"their pair off, named the other way round", 2, 3, 3, 2, false},
        {"only a layer with itself off", 2, 3, 2, 2, true},
        {"one layer with itself off", 2, 2, 2, 2, false},
        {"a layer out of range counts as Default", 40, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        journal.clear();
        PhysicsWorld& p = physics;
        // Set one way round and read back the other way, since a pair of layers has a single
        // setting whichever is named first.
        p.set_layers_collide(c.off_a, c.off_b, false);
        EXPECT_EQ(p.layers_collide(c.off_b, c.off_a), false) << c.what << ": symmetric";
        GameObject& g = ground();
        g.set_layer(c.ground_layer);
        log(g);
        GameObject& b = ball(0.1f);
        // For the out-of-range case, layer 40 is treated as 0. The ground is on 0 as well, so
        // switching off 0 with itself lets the ball through.
        b.set_layer(c.ball_layer);
        step(40);
        EXPECT_EQ(journal.size(), c.collide ? 2u : 0u) << c.what;
        if (c.collide)
            EXPECT_NEAR(b.position().y, 0.5f, 0.01f) << c.what;
        else
            EXPECT_LT(b.position().y, -1.0f) << c.what << ": falls through";
        // The world outlives the case, so the pair must be switched on again or it would stay off
        // for the cases that follow.
        p.set_layers_collide(c.off_a, c.off_b, true);
        world.destroy_immediate(g);
        world.destroy_immediate(b);
    }
}

TEST_F(ContactEvents, HooksMayTearDownObjectsOfLaterDeliveries) {
    // A ball dropped on the seam of two slabs touches both in one step. The first slab
    // was enabled first, so it hears first; its hook reacts to the ball.
    struct Case {
        Reaction reaction;
        Strings expected;
        bool ball_alive_after_frame;
    };
    // Deactivating an object silences it as a receiver, but others still hear about it: with
    // DeactivateOther the right slab still reports the ball, and with DeactivateSelf the ball
    // still reports the left slab. Destroying at once goes further and drops the deliveries in
    // both directions.
    const Case cases[] = {
        {Reaction::None,
         {"Left.collision(Ball)", "Ball.collision(Left)", "Right.collision(Ball)",
          "Ball.collision(Right)"},
         true},
        {Reaction::DestroyOther,  // at the end of the frame: every delivery still happens
         {"Left.collision(Ball)", "Ball.collision(Left)", "Right.collision(Ball)",
          "Ball.collision(Right)"},
         false},
        {Reaction::DestroyOtherNow,  // every pair with the ball is dropped from then on
         {"Left.collision(Ball)"},
         false},
        {Reaction::DeactivateOther,  // the ball hears nothing, the other slab still does
         {"Left.collision(Ball)", "Right.collision(Ball)"},
         true},
        {Reaction::DeactivateSelf,
         {"Left.collision(Ball)", "Ball.collision(Left)", "Right.collision(Ball)",
          "Ball.collision(Right)"},
         true},
    };
    for (const Case& c : cases) {
        journal.clear();
        GameObject& left = object("Left", {-1, -0.5f, 0});
        box(left, {2, 1, 2});
        log(left, c.reaction);
        GameObject& right = object("Right", {1, -0.5f, 0});
        box(right, {2, 1, 2});
        log(right);
        // The slabs meet at x = 0 with their tops at y = 0. The ball sits over that seam, sunk in
        // by 0.05 m, so the first step finds both pairs.
        GameObject& b = object("Ball", {0, 0.45f, 0});
        sphere(b);
        body(b);
        log(b);
        // The reference does not keep the ball alive and turns empty once it is destroyed, so it
        // can be tested after hooks that may have removed the ball.
        Ref<GameObject> ball_ref(b);
        step();
        EXPECT_EQ(journal, c.expected) << int(c.reaction);
        EXPECT_EQ(bool(ball_ref), c.ball_alive_after_frame) << int(c.reaction);
        step(5);
        EXPECT_EQ(journal, c.expected) << int(c.reaction) << ": nothing more";
        world.destroy_immediate(left);
        world.destroy_immediate(right);
        if (GameObject* alive = ball_ref.get())
            world.destroy_immediate(*alive);
    }
}

TEST_F(ContactEvents, ABodysObjectHearsAboutItsChildColliders) {
    GameObject& g = ground();
    log(g);
    GameObject& robot = object("Robot", {0, 2, 0});
    body(robot);
    log(robot);
    GameObject& foot = object("Foot", {0, 2, 0}, &robot);
    // This puts the foot's centre at y = 1 and its bottom 0.5 m above the ground. It comes to rest
    // at 0.5, with the robot 1 m higher at 1.5.
    foot.set_local_position({0, -1, 0});
    sphere(foot);
    log(foot);
    step(60);
    // The ground is told of the object that holds the collider, not of the body's. On the other
    // side the collider's object hears first, then the body's; where both are one object, as with
    // ball(), it hears just once.
    EXPECT_EQ(journal, (Strings{"Ground.collision(Foot)", "Foot.collision(Ground)",
                                "Robot.collision(Ground)"}));
    EXPECT_NEAR(foot.position().y, 0.5f, 0.01f) << "the child collider holds the body up";
    EXPECT_NEAR(robot.position().y, 1.5f, 0.01f);
}

}  // namespace
}  // namespace vexo::testing
