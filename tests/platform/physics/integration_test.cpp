/*
 * Checks how a step turns gravity, forces, torques, drag and requested moves into velocity and
 * pose, mostly against closed formulas. The bodies here have no colliders, so no contact disturbs
 * the figures. Forces and moves are requested between steps or in the physics-step hook, and the
 * next step applies and spends them. Velocity is updated before position, so a change of speed
 * already moves the body in the same step.
 */
#include <cmath>

#include "physics_test_support.h"

namespace vexo::testing {
namespace {

using Integration = PhysicsTest;

TEST_F(Integration, GravityFallsAsSemiImplicitEulerAfterNSteps) {
    GameObject& ball = object("Ball", {0, 100, 0});
    Rigidbody& rb = body(ball);
    rb.angular_drag = 0;
    const int n = 50;  // one second
    step(n);
    // v_k = -g k dt, y_n = y_0 - g dt² n (n + 1) / 2
    const float expected_drop = kGravity * kStep * kStep * float(n * (n + 1)) / 2;
    // For 50 steps the drop is 9.81 * 0.0004 * 1275 = 5.003, while the exact fall is 4.905. The
    // tolerance of 0.001 therefore tells this integration order from one that moves the body
    // before updating its velocity.
    EXPECT_NEAR(ball.position().y, 100 - expected_drop, 1e-3f);
    EXPECT_NEAR(rb.velocity.y, -kGravity * kStep * n, 1e-4f);
    // ... which is within the step's own error of the exact fall, g t² / 2.
    EXPECT_NEAR(100 - ball.position().y, 0.5f * kGravity, kGravity * kStep);
    // A frame lasts exactly one fixed step, so the frames asked for and the steps taken must
    // agree.
    EXPECT_EQ(physics.step_count(), uint64_t(n));
}

TEST_F(Integration, ForceModesChangeVelocityOverOneStepOnly) {
    struct Case {
        ForceMode mode;
        // Force and Acceleration are scaled by the step, and Force and Impulse are divided by the
        // mass. The four rows give 0.1, 0.2, 5 and 10.
        float expected_speed;  // after one step, for 10 along x on a 2 kg body
    };
    const Case cases[] = {
        {ForceMode::Force, 10.0f / 2 * kStep},
        {ForceMode::Acceleration, 10.0f * kStep},
        {ForceMode::Impulse, 10.0f / 2},
        {ForceMode::VelocityChange, 10.0f},
    };
    for (const Case& c : cases) {
        GameObject& o = object("Pushed");
        Rigidbody& rb = body(o, false);
        rb.mass = 2;
        rb.add_force({10, 0, 0}, c.mode);
        step();
        EXPECT_NEAR(rb.velocity.x, c.expected_speed, 1e-5f) << int(c.mode);
        // The new speed already acts in this step: the Force row moves the body 0.1 * 0.02 =
        // 0.002.
        EXPECT_NEAR(o.position().x, c.expected_speed * kStep, 1e-6f) << int(c.mode);
        step();
        EXPECT_NEAR(rb.velocity.x, c.expected_speed, 1e-5f)
            << int(c.mode) << ": a force is spent by the step it was added for";
        world.destroy_immediate(o);
    }
}

// Adds the same force at every physics-step hook, as a thruster or a tank engine would.
class Thruster : public Reflected<Thruster> {
  public:
    static void describe(TypeBuilder<Thruster>& t) { t.name("PhysicsTestThruster"); }
    // The result of the lookup is used unchecked, so the object must carry a Rigidbody. The force
    // has to be added again at each hook because a step uses it up.
    void fixed_update() override { get_component<Rigidbody>()->add_relative_force(force); }
    Vec3 force;
};

TEST_F(Integration, ForceAddedInThePhysicsStepHookActsInThatStep) {
    GameObject& o = object("Rocket");
    o.set_rotation(Quat::euler(0, 90, 0));  // forward is +x
    Rigidbody& rb = body(o, false);
    rb.mass = 4;
    o.add_component<Thruster>().force = {0, 0, 8};  // forward, in its own axes
    step();  // first-frame hooks run before the frame's steps, so this step is pushed
    EXPECT_NEAR(rb.velocity.x, 8.0f / 4 * kStep, 1e-5f);
    step(49);
    EXPECT_NEAR(rb.velocity.x, 8.0f / 4 * 1.0f, 1e-4f) << "a = F/m for one second";
    // Stays zero only if the force is turned from the object's axes into world axes: its z points
    // along world x here.
    EXPECT_NEAR(rb.velocity.z, 0, 1e-5f);
}

TEST_F(Integration, TorqueSpinsByTheBallInertia) {
    GameObject& o = object("Wheel");
    Rigidbody& rb = body(o, false);
    rb.mass = 2;
    // Drag would make each turn smaller than the last, while the final check expects ten equal
    // ones.
    rb.angular_drag = 0;
    rb.add_torque({0, 1, 0});
    step();
    const float rate = 1.0f / rb.inertia() * kStep;
    // The inertia of a solid ball of mass 2 and radius 0.5: 2/5 * 2 * 0.25. A torque of 1 for one
    // step then gives 0.1 rad/s, or 0.002 rad a step.
    EXPECT_FLOAT_EQ(rb.inertia(), 0.2f);
    EXPECT_NEAR(rb.angular_velocity.y, rate, 1e-5f);
    // Turning about +y takes forward (+z) towards +x.
    const float angle = rate * kStep;
    expect_near(o.forward(), {std::sin(angle), 0, std::cos(angle)}, 1e-5f);
    // No torque is added again, so the spin from the first step must carry on unchanged to 0.02
    // rad after ten steps.
    step(9);
    expect_near(o.forward(), {std::sin(10 * angle), 0, std::cos(10 * angle)}, 1e-4f);
}

TEST_F(Integration, FrozenRotationIgnoresTorqueAndSpin) {
    GameObject& o = object("Tank");
    Rigidbody& rb = body(o, false);
    rb.freeze_rotation = true;
    rb.angular_velocity = {0, 3, 0};
    rb.add_torque({5, 5, 5});
    step(5);
    EXPECT_EQ(o.rotation(), Quat::identity());
    // The spin set above is cleared, not merely left unused.
    EXPECT_EQ(rb.angular_velocity, Vec3{});
}

TEST_F(Integration, DragSlowsByOnePlusDragTimesStepEachStep) {
    GameObject& o = object("Glider");
    Rigidbody& rb = body(o, false);
    rb.drag = 1;
    rb.angular_drag = 2;
    rb.velocity = {10, 0, 0};
    rb.angular_velocity = {0, 0, 4};
    step(50);
    // Dividing by 1.02 fifty times leaves about 3.715. A continuous decay would leave 10 / e =
    // 3.679, which the tolerance rejects.
    EXPECT_NEAR(rb.velocity.x, 10 / std::pow(1 + 1 * kStep, 50.0f), 1e-3f);
    EXPECT_NEAR(rb.angular_velocity.z, 4 / std::pow(1 + 2 * kStep, 50.0f), 1e-3f);
}

TEST_F(Integration, KinematicBodyMovesOnlyWhenTold) {
    GameObject& o = object("Crane", {1, 2, 3});
    Rigidbody& rb = kinematic(o);
    rb.velocity = {5, 0, 0};
    rb.add_force({100, 0, 0});
    step(10);
    EXPECT_EQ(o.position(), Vec3(1, 2, 3)) << "no gravity, velocity or force moves it";

    // Both moves are only requests until the step below carries them out.
    rb.move_position({1, 2, 4});
    rb.move_rotation(Quat::euler(0, 90, 0));
    step();
    EXPECT_EQ(o.position(), Vec3(1, 2, 4));
    EXPECT_TRUE(same_rotation(o.rotation(), Quat::euler(0, 90, 0)));
    // The contact velocity is the distance covered in the last step over the step time, here 1 /
    // 0.02 = 50.
    expect_near(rb.contact_velocity(), {0, 0, 1 / kStep}, 1e-3f);

    o.set_position({1, 2, 3});  // game code moving the object itself counts too
    step();
    expect_near(rb.contact_velocity(), {0, 0, -1 / kStep}, 1e-3f);
    // A step without movement must bring the contact velocity back to zero, or a halted body would
    // go on pushing what it touches.
    step();
    EXPECT_EQ(rb.contact_velocity(), Vec3{});
}

TEST_F(Integration, MovePositionPlacesADynamicBodyForOneStep) {
    GameObject& o = object("Hero");
    Rigidbody& rb = body(o);
    rb.move_position({0, 10, 0});
    step();
    EXPECT_EQ(o.position(), Vec3(0, 10, 0));
    EXPECT_NEAR(rb.velocity.y, -kGravity * kStep, 1e-5f) << "gravity still acts on it";
    // The first step put the body exactly on its target but left it a speed of -0.196. This one
    // makes that -0.392 and moves the body down by 0.00785.
    step();
    EXPECT_NEAR(o.position().y, 10 - 2 * kGravity * kStep * kStep, 1e-4f);
}

TEST_F(Integration, LocalVelocityIsInTheBodysOwnAxes) {
    struct Case {
        const char* what;
        Vec3 parent_euler;  // degrees
        Vec3 own_euler;
        Vec3 velocity;  // world
        Vec3 expected;  // own axes
    };
    const Case cases[] = {
        {"unturned", {}, {}, {0, 0, 5}, {0, 0, 5}},
        {"turned right, moving forward", {}, {0, 90, 0}, {5, 0, 0}, {0, 0, 5}},
        {"turned around, moving backwards", {}, {0, 180, 0}, {0, 0, 5}, {0, 0, -5}},
        {"turned right, sliding left", {}, {0, 90, 0}, {0, 0, 5}, {-5, 0, 0}},
        {"pitched nose down, falling", {}, {90, 0, 0}, {0, -5, 0}, {0, 0, 5}},
        {"turned by its parent", {0, -90, 0}, {}, {-5, 0, 0}, {0, 0, 5}},
    };
    for (const Case& c : cases) {
        GameObject& parent = object("Holder");
        parent.set_rotation(Quat::euler(c.parent_euler));
        GameObject& tank = object("Tank", {}, &parent);
        tank.set_local_rotation(Quat::euler(c.own_euler));
        Rigidbody& rb = kinematic(tank);
        // Nothing is stepped in this test: local_velocity() must answer at once from the velocity
        // and the object's current world rotation, its parent's turn included.
        rb.set_velocity(c.velocity);
        expect_near(rb.local_velocity(), c.expected, 1e-4f, c.what);
        world.destroy_immediate(parent);
    }
}

TEST_F(Integration, DegenerateInputsNeitherMoveNorPoisonTheBody) {
    GameObject& o = object("Weightless");
    Rigidbody& rb = body(o, false);
    rb.mass = 0;
    rb.add_force({1, 0, 0});
    // A mass of zero must not divide the force into an infinite speed, yet the body still has to
    // respond to it.
    step();
    EXPECT_TRUE(std::isfinite(rb.velocity.x));
    EXPECT_GT(rb.velocity.x, 0);

    rb.velocity = {std::nanf(""), 0, 0};
    // Taken after the first step, which already moved the body.
    const Vec3 before = o.position();
    step();
    EXPECT_EQ(rb.velocity, Vec3{}) << "a NaN velocity stops the body";
    EXPECT_EQ(o.position(), before);
}

TEST_F(Integration, OnlyEnabledBodiesOnActiveObjectsMove) {
    GameObject& parked = object("Parked", {0, 5, 0});
    body(parked).set_enabled(false);
    GameObject& holder = object("Holder");
    holder.set_active(false);
    GameObject& stowed = object("Stowed", {0, 5, 0}, &holder);
    Rigidbody& stowed_body = body(stowed);
    // Added while the holder is inactive. If it were kept, a body of mass 1 would start at about
    // 20 m/s upwards once activated.
    stowed_body.add_force({0, 1000, 0});
    step(10);
    EXPECT_EQ(parked.position(), Vec3(0, 5, 0));
    EXPECT_EQ(stowed.position(), Vec3(0, 5, 0));
    // Neither a disabled body nor one under an inactive parent is counted.
    EXPECT_EQ(physics.body_count(), 0u);

    holder.set_active(true);
    step();
    EXPECT_NEAR(stowed_body.velocity.y, -kGravity * kStep, 1e-5f)
        << "a force added before it was deactivated is not kept";
}

}  // namespace
}  // namespace vexo::testing
