/*
 * Runs small scenes through whole physics steps and checks where the solver leaves the bodies: at
 * rest, pushed apart, pushed along or slowed by friction. Each test builds its objects with the
 * fixture's helpers, steps the engine and compares positions and velocities with worked values.
 * One step lasts 0.02 seconds, so step(50) is a second. Tests that loop over cases reuse one
 * world, so they destroy their objects before the next case is built.
 */
#include "physics_test_support.h"

namespace vexo::testing {
namespace {

using ContactResponse = PhysicsTest;

TEST_F(ContactResponse, StacksRestOnAStaticBoxWithoutSinking) {
    struct Case {
        int height;
        bool top_first;  // enabled from the top down: the solver meets contacts upside down
        float gap;       // between neighbours at the start
    };
    const Case cases[] = {{1, false, 0}, {3, false, 0},     {5, false, 0},
                          {5, true, 0},  {4, false, 0.05f}, {8, false, 0}};
    for (const Case& c : cases) {
        GameObject& g = ground();
        std::vector<GameObject*> boxes(size_t(c.height));
        for (int k = 0; k < c.height; ++k) {
            // With top_first, k = 0 makes the highest box, so a stack of five is created as levels
            // 4, 3, 2, 1, 0. Storing by level keeps the checks below independent of that order.
            int level = c.top_first ? c.height - 1 - k : k;
            GameObject& b =
                object(numbered("Box", size_t(level)), {0, 0.5f + float(level) * (1 + c.gap), 0});
            box(b);
            // The heavier boxes sit higher: in the stack of eight, the bottom box of mass 1
            // carries 2 + 3 + ... + 8 = 35.
            body(b).mass = 1 + float(level);  // unequal masses are the harder case
            boxes[size_t(level)] = &b;
        }
        step(300);  // six seconds
        const std::string what = std::to_string(c.height) + (c.top_first ? " top first" : "");
        for (int level = 0; level < c.height; ++level) {
            GameObject& b = *boxes[size_t(level)];
            // A stack started with gaps must also close them: level 3 of the 0.05 case starts at
            // 3.65 and has to settle near 3.5. The tolerance grows with the level because each
            // contact below may sink a little, from 0.02 at the bottom to 0.055 at level 7.
            EXPECT_NEAR(b.position().y, 0.5f + float(level), 0.02f + 0.005f * float(level))
                << what << ", box " << level;
            EXPECT_NEAR(b.position().x, 0, 1e-4f) << what;
            EXPECT_NEAR(b.position().z, 0, 1e-4f) << what;
            // The limit lies just above 0.196, the speed that gravity adds in one step.
            EXPECT_LT(b.get_component<Rigidbody>()->velocity.length(), 0.25f) << what;
        }
        world.destroy_immediate(g);
        for (GameObject* b : boxes)
            world.destroy_immediate(*b);
    }
}

TEST_F(ContactResponse, FallingShapesStopOnTheSurface) {
    struct Case {
        const char* what;
        void (*make)(ContactResponse&, GameObject&);
        // Equals the distance from the origin down to the lowest point: 1.5 for a standing capsule
        // of height 3, but only its radius, 0.5, when it lies along x.
        float rest_height;  // of the object's origin
    };
    const Case cases[] = {
        {"ball", [](ContactResponse& t, GameObject& o) { t.sphere(o, 0.5f); }, 0.5f},
        {"standing capsule", [](ContactResponse& t, GameObject& o) { t.capsule(o, 0.5f, 3); },
         1.5f},
        {"lying capsule", [](ContactResponse& t, GameObject& o) { t.capsule(o, 0.5f, 3, 0); },
         0.5f},
        {"box",
         [](ContactResponse& t, GameObject& o) {
             t.box(o, {2, 1, 2});
         },
         0.5f},
        {"box turned about y",
         [](ContactResponse& t, GameObject& o) {
             // A turn about y leaves the bottom face level, so the rest height stays at half the
             // box's height.
             o.set_rotation(Quat::euler(0, 30, 0));
             t.box(o, {2, 1, 2});
         },
         0.5f},
    };
    for (const Case& c : cases) {
        GameObject& g = ground();
        GameObject& o = object("Faller", {3, 4, -2});
        c.make(*this, o);
        Rigidbody& rb = body(o);
        // Without this the standing capsule could tip over and come to rest at 0.5 instead of 1.5.
        rb.freeze_rotation = true;
        step(150);
        EXPECT_NEAR(o.position().y, c.rest_height, 0.01f) << c.what;
        EXPECT_NEAR(o.position().x, 3, 1e-3f) << c.what;
        EXPECT_LT(std::fabs(rb.velocity.y), 0.25f) << c.what;
        world.destroy_immediate(g);
        world.destroy_immediate(o);
    }
}

TEST_F(ContactResponse, OverlappingBodiesShareTheSeparationByInverseMass) {
    // The centres start 0.8 apart with radii of 0.5, an overlap of 0.2. One step has to remove all
    // of it but the slop, a quarter by moving the heavy ball and three quarters by moving the
    // light one.
    GameObject& heavy = object("Heavy", {-0.4f, 0, 0});
    sphere(heavy);
    body(heavy, false).mass = 3;
    GameObject& light = object("Light", {0.4f, 0, 0});
    sphere(light);
    body(light, false).mass = 1;
    step();
    const float heavy_move = -0.4f - heavy.position().x;
    const float light_move = light.position().x - 0.4f;
    EXPECT_GT(heavy_move, 0);
    EXPECT_NEAR(light_move, 3 * heavy_move, 1e-5f);
    const float slop = physics.settings().solver.slop;
    EXPECT_NEAR(light.position().x - heavy.position().x, 1 - slop, 1e-4f);
    EXPECT_EQ(heavy.position().y, 0) << "pushed along the contact normal only";
}

TEST_F(ContactResponse, HeadOnCollisionKeepsMomentumWithoutBounce) {
    GameObject& a = object("A", {-1, 0, 0});
    sphere(a);
    Rigidbody& ra = body(a, false);
    ra.mass = 2;
    ra.velocity = {3, 0, 0};
    GameObject& b = object("B", {1, 0, 0});
    sphere(b);
    Rigidbody& rb = body(b, false);
    rb.velocity = {-3, 0, 0};
    // The gap of 1 closes at 6 m/s, so the balls meet after about nine steps and the rest shows
    // them moving on together.
    step(40);
    // Restitution 0: they end up moving together, with the momentum they had.
    EXPECT_NEAR(ra.velocity.x, rb.velocity.x, 1e-4f);
    // The sum is 3 before they meet as well, so only the equal velocities above show that a
    // collision took place. Shared by a total mass of 3, it gives both a speed of 1.
    EXPECT_NEAR(2 * ra.velocity.x + rb.velocity.x, 2 * 3.0f - 3.0f, 1e-4f);
}

TEST_F(ContactResponse, KinematicBodiesPushAndAreNeverPushed) {
    GameObject& pusher = object("Blade", {-2, 0.5f, 0});
    box(pusher, {1, 1, 4});
    Rigidbody& blade = kinematic(pusher);
    GameObject& g = ground();
    GameObject& crate = object("Crate", {0, 0.5f, 0});
    box(crate);
    body(crate);
    for (int i = 0; i < 50; ++i) {
        // The target is taken from the current position, so each move must be finished by its
        // step. Fifty moves of 0.05 take the blade from -2 to 0.5, and it reaches the crate after
        // about twenty.
        blade.move_position(pusher.position() + Vec3(0.05f, 0, 0));  // 2.5 m/s
        step();
    }
    EXPECT_NEAR(pusher.position().x, 0.5f, 1e-4f);
    EXPECT_NEAR(pusher.position().y, 0.5f, 1e-6f);
    // Two half widths of 0.5 put the centres 1 apart; 0.02 is allowed for penetration.
    EXPECT_GE(crate.position().x - pusher.position().x, 1 - 0.02f) << "kept in front of it";
    EXPECT_NEAR(crate.position().y, 0.5f, 0.02f) << "and still on the ground";
    (void)g;
}

TEST_F(ContactResponse, FrictionStopsASlidingBody) {
    ground();
    GameObject& puck = object("Puck", {0, 0.5f, 0});
    box(puck);
    Rigidbody& rb = body(puck);
    rb.velocity = {4, 0, 0};
    // Four seconds. The puck stops after 4 / (mu g) seconds, so this is long enough for a friction
    // above about 0.1.
    step(200);
    EXPECT_LT(std::fabs(rb.velocity.x), 1e-3f);
    // Sliding friction decelerates by friction * g: it stops after v² / (2 mu g).
    const float mu = physics.settings().solver.friction;
    EXPECT_NEAR(puck.position().x, 16 / (2 * mu * kGravity), 0.3f);
}

}  // namespace
}  // namespace vexo::testing
