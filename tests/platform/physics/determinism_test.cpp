#include <memory>

#include "physics_test_support.h"

namespace vexo::testing {
namespace {

struct Snapshot {
    std::vector<Vec3> positions;
    std::vector<Quat> rotations;
    std::vector<Vec3> velocities;
    std::vector<std::string> journal;
};

// A pile of mixed shapes dropped into a walled pit, with pushes and spins. Far from it,
// `far_bodies` balls that never meet anything, some of which go half-way through: they
// make a world too large for the caches, whose steps take other paths through memory.
Snapshot run(int unrelated_objects_first, int far_bodies = 0) {
    PhysicsScene t;
    // Objects made and destroyed first move every handle the scene gets later.
    for (int i = 0; i < unrelated_objects_first; ++i)
        t.world.destroy_immediate(t.object("Unrelated"));
    t.ground();
    for (int side = 0; side < 4; ++side) {
        GameObject& wall = t.object("Wall", {0, 1, 0});
        wall.set_rotation(Quat::euler(0, 90.0f * float(side), 0));
        wall.set_position(wall.rotation() * Vec3(0, 1, 3));
        t.box(wall, {7, 3, 0.5f});
        t.log(wall);
    }
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < 40; ++i) {
        GameObject& o = t.object(numbered("Body", size_t(i)),
                                 {float(i % 4) - 1.5f, 1 + float(i) * 0.6f, float(i % 3) - 1});
        o.set_rotation(Quat::euler(float(i) * 17, float(i) * 31, 0));
        if (i % 3 == 0)
            t.sphere(o, 0.4f);
        else if (i % 3 == 1)
            t.box(o, {0.8f, 0.5f, 0.6f});
        else
            t.capsule(o, 0.3f, 1.2f, i % 2 * 2);
        Rigidbody& rb = t.body(o);
        rb.mass = 1 + float(i % 5);
        rb.add_force({float(i % 7) * 20, 0, 0});
        rb.add_torque({0, float(i % 4), 1});
        t.log(o);
        bodies.push_back(&rb);
    }
    std::vector<GameObject*> far;
    for (int i = 0; i < far_bodies; ++i) {
        GameObject& o = t.object("Far", {1000 + float(i % 64) * 3, 0, float(i / 64) * 3});
        t.sphere(o, 0.4f);
        t.body(o, false);
        far.push_back(&o);
    }
    t.step(75);
    for (size_t i = 0; i < far.size(); i += 7)
        t.world.destroy_immediate(*far[i]);
    t.step(75);
    Snapshot s;
    for (Rigidbody* rb : bodies) {
        s.positions.push_back(rb->position());
        s.rotations.push_back(rb->rotation());
        s.velocities.push_back(rb->velocity);
    }
    s.journal = t.journal;
    return s;
}

TEST(Determinism, IdenticalRunsGiveIdenticalStatesAndEvents) {
    const Snapshot first = run(0);
    const Snapshot second = run(0);
    const Snapshot shifted = run(37);
    const Snapshot in_a_large_world = run(0, 5000);
    EXPECT_GT(first.journal.size(), 40u) << "the pile should be busy";
    for (const Snapshot* other : {&second, &shifted, &in_a_large_world}) {
        EXPECT_EQ(first.positions, other->positions);
        EXPECT_EQ(first.rotations, other->rotations);
        EXPECT_EQ(first.velocities, other->velocities);
        EXPECT_EQ(first.journal, other->journal);
    }
}

}  // namespace
}  // namespace vexo::testing
