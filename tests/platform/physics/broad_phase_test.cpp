#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "physics_test_support.h"
#include "platform/physics/cell_pairs.h"
#include "platform/physics/narrow_phase.h"
#include "platform/physics/spatial_hash.h"

namespace vexo::testing {
namespace {

TEST(SpatialHash, QueriesReportEachOverlapOnceAtTheirLevelAndAbove) {
    Lcg rng(7);
    std::vector<physics::Aabb> boxes;
    const float sizes[] = {0.2f, 1.5f, 7, 40, 300, 5000, 3e6f};  // every level, and beyond
    for (int i = 0; i < 600; ++i) {
        float size = sizes[rng.below(7)] * rng.uniform(0.5f, 1.0f);
        Vec3 c(rng.uniform(-400, 400), rng.uniform(-20, 20), rng.uniform(-400, 400));
        Vec3 e(size * rng.uniform(0.2f, 0.5f), size * rng.uniform(0.2f, 0.5f), size * 0.5f);
        boxes.push_back({c - e, c + e});
    }
    physics::SpatialHash grid(2, physics::SpatialHash::kMaxLevels);
    for (int round = 0; round < 2; ++round) {  // the second build reuses the first's memory
        grid.clear();
        for (uint32_t i = 0; i < boxes.size(); ++i)
            grid.insert(i, boxes[i], grid.level_for(boxes[i]));
        for (uint32_t i = 0; i < boxes.size(); ++i) {
            const int level = grid.level_for(boxes[i]);
            std::vector<uint32_t> found;
            grid.query(boxes[i], level, [&](uint32_t id, int) { found.push_back(id); });
            std::vector<uint32_t> expected;
            for (uint32_t j = 0; j < boxes.size(); ++j)
                if (grid.level_for(boxes[j]) >= level && boxes[j].overlaps(boxes[i]))
                    expected.push_back(j);
            std::sort(found.begin(), found.end());
            ASSERT_EQ(found, expected) << "box " << i << ", round " << round;
        }
    }
}

TEST(SpatialHash, AQueryFarLargerThanTheCellsStillFindsEverything) {
    physics::SpatialHash grid(2, physics::SpatialHash::kMaxLevels);
    physics::Aabb small{{10, 0, 10}, {11, 1, 11}};
    grid.insert(3, small, grid.level_for(small));
    std::vector<uint32_t> found;
    grid.query({{-1e4f, -1e4f, -1e4f}, {1e4f, 1e4f, 1e4f}}, 0,
               [&](uint32_t id, int) { found.push_back(id); });
    EXPECT_EQ(found, std::vector<uint32_t>{3});
}

TEST(SpatialHash, AQueryOfGroupsSaysWhetherItsCellsHoldAnyOfThem) {
    physics::SpatialHash grid(32, 1);
    const physics::Aabb ground{{-100, -1, -100}, {100, 0, 100}};
    const physics::Aabb barrier{{40, 0, 40}, {42, 2, 41}};
    grid.insert(0, ground, 0, 1u << 3);
    grid.insert(1, barrier, 0, 1u << 0);
    const physics::Aabb near_barrier{{50, 0, 50}, {51, 2, 51}};  // its cell, not its box
    const physics::Aabb far_away{{-90, 0, -90}, {-89, 2, -89}};
    struct Case {
        const char* what;
        physics::Aabb box;
        uint32_t groups;
        bool candidates;
        std::vector<uint32_t> found;
    };
    const Case cases[] = {
        {"the ground's group, anywhere on it", far_away, 1u << 3, true, {0}},
        {"the barrier's group, in its cell but beside it", near_barrier, 1u << 0, true, {}},
        {"the barrier's group, in other cells", far_away, 1u << 0, false, {}},
        {"a group nobody is in", near_barrier, 1u << 5, false, {}},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> found;
        const bool candidates =
            grid.query(c.box, 0, c.groups, [&](uint32_t id, int) { found.push_back(id); });
        EXPECT_EQ(candidates, c.candidates) << c.what;
        EXPECT_EQ(found, c.found) << c.what;
    }
    // A member that joins another group is found by that group's queries from then on.
    grid.add_groups(1, 1u << 5);
    std::vector<uint32_t> found;
    EXPECT_TRUE(grid.query(barrier, 0, 1u << 5, [&](uint32_t id, int) { found.push_back(id); }));
    EXPECT_EQ(found, std::vector<uint32_t>{1});
}

// What a query looks at: every item of the groups that shares a cell with the box, once,
// however many cells the two share, and whatever the boxes themselves.
TEST(SpatialHash, TheItemsNearABoxAreThoseOfItsGroupsInItsCells) {
    physics::SpatialHash grid(32, 1);
    grid.insert(0, {{-40, 0, -40}, {40, 1, 40}}, 0, 1u << 1);    // over nine cells
    grid.insert(1, {{40, 0, 40}, {41, 1, 41}}, 0, 1u << 1);      // in a cell, beside the box
    grid.insert(2, {{5, 0, 5}, {6, 1, 6}}, 0, 1u << 2);          // another group
    grid.insert(3, {{200, 0, 200}, {201, 1, 201}}, 0, 1u << 1);  // cells away
    auto near = [&](const physics::Aabb& box, uint32_t groups, bool& complete) {
        std::vector<uint32_t> found;
        complete = grid.items_near(box, 0, groups, [&](uint32_t id) { found.push_back(id); });
        std::sort(found.begin(), found.end());
        return found;
    };
    bool complete = false;
    EXPECT_EQ(near({{1, 0, 1}, {35, 1, 35}}, 1u << 1, complete), (std::vector<uint32_t>{0, 1}));
    EXPECT_TRUE(complete);
    EXPECT_EQ(near({{1, 0, 1}, {2, 1, 2}}, 1u << 2, complete), std::vector<uint32_t>{2});
    // Too many cells to walk: every item of the groups, and the caller is told.
    EXPECT_EQ(near({{-1e5f, 0, -1e5f}, {1e5f, 1, 1e5f}}, 1u << 1, complete),
              (std::vector<uint32_t>{0, 1, 3}));
    EXPECT_FALSE(complete);
}

// Whatever mix of crowded and sparse groups, and whichever pairs of groups go through the
// grid or box against box, every overlapping pair of groups that meet is reported once.
TEST(CellPairs, ReportsEveryOverlapOnceForAnyMixOfGroupSizes) {
    struct Case {
        const char* what;
        std::vector<int> group_sizes;  // boxes in groups 0, 1, 2, ...
        std::vector<std::pair<int, int>> meets;
    };
    const Case cases[] = {
        {"one crowd among itself", {300}, {{0, 0}}},
        {"a crowd that meets only a lone box", {1, 400}, {{0, 1}}},
        {"two crowds and a few that meet both", {250, 3, 250}, {{0, 1}, {1, 2}, {0, 2}}},
        {"a crowd that meets itself and a few others", {300, 5}, {{0, 0}, {0, 1}}},
        {"a lone box that meets its own group", {1, 50}, {{0, 0}, {0, 1}}},
        {"groups that never meet", {100, 100}, {}},
    };
    for (const Case& c : cases) {
        Lcg rng(23);
        struct Box {
            physics::Aabb box;
            int group;
        };
        std::vector<Box> boxes;
        for (size_t g = 0; g < c.group_sizes.size(); ++g)
            for (int i = 0; i < c.group_sizes[g]; ++i) {
                // Most at a handful of spawn points, as a crowd stands; a few large ones.
                const float size = rng.below(20) == 0 ? 60.0f : rng.uniform(0.5f, 3);
                const Vec3 spot(float(rng.below(4)) * 9, 0, float(rng.below(3)) * 9);
                const Vec3 at =
                    spot + Vec3(rng.uniform(-6, 6), rng.uniform(-1, 1), rng.uniform(-6, 6));
                const Vec3 half(size * 0.5f, 1, size * 0.5f);
                boxes.push_back({{at - half, at + half}, int(g)});
            }
        physics::CellPairs::Meets meets{};
        for (auto [a, b] : c.meets) {
            meets[size_t(a)] |= 1u << b;
            meets[size_t(b)] |= 1u << a;
        }
        physics::CellPairs pairs(4.0f, physics::CellPairs::kMaxLevels);
        for (int round = 0; round < 2; ++round) {  // the second reuses the first's memory
            pairs.clear();
            for (uint32_t i = 0; i < boxes.size(); ++i)
                pairs.add(i, boxes[i].box, pairs.level_for(boxes[i].box), boxes[i].group);
            std::vector<std::pair<uint32_t, uint32_t>> found;
            pairs.for_each_pair(meets, [&](uint32_t a, uint32_t b) {
                found.emplace_back(std::min(a, b), std::max(a, b));
            });
            std::sort(found.begin(), found.end());
            std::vector<std::pair<uint32_t, uint32_t>> expected;
            for (uint32_t i = 0; i < boxes.size(); ++i)
                for (uint32_t j = i + 1; j < boxes.size(); ++j)
                    if ((meets[size_t(boxes[i].group)] & (1u << boxes[j].group)) &&
                        boxes[i].box.overlaps(boxes[j].box))
                        expected.emplace_back(i, j);
            ASSERT_EQ(found, expected) << c.what << ", round " << round;
        }
    }
}

// Every pair the world reports touching must be exactly what a test of all pairs finds,
// also after static colliders moved, arrived and left between steps (the static grid is
// kept across steps and rebuilt only now and then).
//
// Run twice: with every layer meeting itself, and with none doing so, where bodies go
// through the broad phase with a box around their object and get their exact shape only
// as candidates.
class TouchingPairs : public ::testing::TestWithParam<bool>, public PhysicsScene {};

INSTANTIATE_TEST_SUITE_P(LayersMeetingThemselves, TouchingPairs, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Yes" : "No"; });

TEST_P(TouchingPairs, MatchATestOfEveryPair) {
    physics.settings().gravity = {};
    physics.settings().solver.velocity_iterations = 0;  // nothing moves: only detection
    physics.settings().solver.position_iterations = 0;
    Lcg rng(11);
    std::vector<GameObject*> objects;
    std::vector<GameObject*> holders;  // the object with each one's collider
    auto add = [&](bool may_have_body) {
        GameObject& o = object(numbered("O", objects.size()),
                               {rng.uniform(-30, 30), rng.uniform(-3, 3), rng.uniform(-30, 30)});
        o.set_rotation(Quat::euler(rng.uniform(0, 360), rng.uniform(0, 360), rng.uniform(0, 360)));
        // A quarter hold their collider on a child, off their origin and turned its own way.
        GameObject* holder = &o;
        if (rng.below(4) == 0) {
            holder = &world.create_object(numbered("C", objects.size()), &o);
            holder->set_local_position(
                {rng.uniform(-2, 2), rng.uniform(-2, 2), rng.uniform(-2, 2)});
            holder->set_local_rotation(Quat::euler(rng.uniform(0, 360), rng.uniform(0, 360), 0));
        }
        holder->set_layer(rng.below(3));
        const float scale = rng.below(10) == 0 ? 20.0f : 1.0f;  // a few on coarser levels
        Collider* c = nullptr;
        switch (rng.below(3)) {
            case 0:
                c = &sphere(*holder, rng.uniform(0.2f, 2) * scale);
                break;
            case 1:
                c = &box(
                    *holder,
                    Vec3(rng.uniform(0.3f, 3), rng.uniform(0.3f, 3), rng.uniform(0.3f, 3)) * scale);
                break;
            default:
                c = &capsule(*holder, rng.uniform(0.2f, 1) * scale, rng.uniform(0.5f, 4) * scale,
                             rng.below(3));
                break;
        }
        c->is_trigger = rng.below(8) == 0;
        switch (may_have_body ? rng.below(3) : 0) {
            case 0:
                break;  // static
            case 1:
                body(o, false);
                break;
            default:
                kinematic(o);
                break;
        }
        objects.push_back(&o);
        holders.push_back(holder);
    };
    auto check = [&](const char* when) {
        std::vector<Collider*> colliders;
        for (size_t i = 0; i < objects.size(); ++i)
            if (objects[i] && objects[i]->active_in_hierarchy())
                colliders.push_back(holders[i]->get_component<Collider>());
        int expected_pairs = 0;
        for (size_t i = 0; i < colliders.size(); ++i) {
            for (size_t j = i + 1; j < colliders.size(); ++j) {
                Collider& a = *colliders[i];
                Collider& b = *colliders[j];
                Rigidbody* ba = a.attached_rigidbody();
                Rigidbody* bb = b.attached_rigidbody();
                const bool trigger = a.is_trigger || b.is_trigger;
                const bool dynamic = (ba && ba->is_dynamic()) || (bb && bb->is_dynamic());
                physics::Manifold m;
                const bool expected =
                    (ba || bb) && (trigger || dynamic) &&
                    physics.layers_collide(a.game_object().layer(), b.game_object().layer()) &&
                    physics::collide(a.world_shape(), b.world_shape(), m);
                expected_pairs += expected;
                ASSERT_EQ(physics.touching(a, b), expected)
                    << when << ": " << a.game_object().name() << " and " << b.game_object().name();
            }
        }
        EXPECT_EQ(physics.touching_pair_count(), size_t(expected_pairs)) << when;
        EXPECT_GT(expected_pairs, 50) << "the scene should be crowded enough to mean something";
    };

    for (int i = 0; i < 400; ++i)
        add(true);
    physics.set_layers_collide(1, 2, false);
    if (!GetParam())
        for (int layer = 0; layer < 3; ++layer)
            physics.set_layers_collide(layer, layer, false);
    step();
    check("first step");

    // Some static colliders move, some leave, some come; a few bodies are switched off,
    // which makes their colliders static.
    for (size_t i = 0; i < objects.size(); i += 7) {
        GameObject& o = *objects[i];
        if (!o.get_component<Rigidbody>())
            o.set_position(o.position() + Vec3(rng.uniform(-3, 3), 0, rng.uniform(-3, 3)));
    }
    for (size_t i = 3; i < objects.size(); i += 11) {
        world.destroy_immediate(*objects[i]);
        objects[i] = nullptr;
    }
    for (size_t i = 5; i < objects.size(); i += 13)
        if (objects[i])
            objects[i]->set_active(false);
    for (size_t i = 1; i < objects.size(); i += 17)
        if (objects[i])
            if (auto* rb = objects[i]->get_component<Rigidbody>())
                rb->set_enabled(false);
    for (int i = 0; i < 30; ++i)
        add(false);
    step();
    check("after changes, before the static grid is rebuilt");
    step(20);
    check("after the static grid was rebuilt");
}

// A body remembers the static colliders in the grid cells (32 m) of its last look; while
// it stays within them it must still touch each as it comes to it, none that has gone, and
// any that came since, and it looks again on leaving them.
TEST_F(PhysicsTest, ABodyMovingAmongTheStaticCollidersNearItTouchesEachAsItComes) {
    physics.settings().gravity = {};
    GameObject& ball = object("Ball");
    Collider& ball_collider = sphere(ball, 0.5f);
    kinematic(ball);
    std::map<std::string, GameObject*> walls;
    auto add_wall = [&](const std::string& name, Vec3 at) {
        GameObject& wall = object(name, at);
        box(wall).is_trigger = true;  // a static trigger sees a kinematic body
        walls[name] = &wall;
    };
    add_wall("A", {4, 0, 4});
    add_wall("B", {12, 0, 4});
    add_wall("C", {40, 0, 4});  // in the next cell
    // Enough static colliders far off for the world to keep them in its grid.
    for (int i = 0; i < 30; ++i)
        box(object(numbered("Far", size_t(i)), {1000.0f + 10 * float(i), 0, 0}));
    const struct {
        const char* what;
        Vec3 ball_at;
        std::function<void()> before;
        std::set<std::string> touching;
    } moves[] = {
        {"between A and B", {8, 0, 4}, {}, {}},
        {"onto A", {4.8f, 0, 4}, {}, {"A"}},
        {"onto B", {12, 0, 4.9f}, {}, {"B"}},
        {"into the next cell, onto C", {40, 0, 4.5f}, {}, {"C"}},
        {"back between A and B", {8, 0, 4}, {}, {}},
        {"onto B once it has gone",
         {12, 0, 4.9f},
         [&] {
             world.destroy_immediate(*walls["B"]);
             walls.erase("B");
         },
         {}},
        {"onto a wall that came since",
         {20, 0, 4.5f},
         [&] {
             add_wall("D", {20, 0, 4});
         },
         {"D"}},
        {"onto A again", {4, 0, 4.9f}, {}, {"A"}},
    };
    for (const auto& move : moves) {
        if (move.before)
            move.before();
        ball.set_position(move.ball_at);
        step();
        std::set<std::string> touching;
        for (const auto& [name, wall] : walls)
            if (physics.touching(ball_collider, *wall->get_component<Collider>()))
                touching.insert(name);
        EXPECT_EQ(touching, move.touching) << move.what;
        EXPECT_EQ(physics.touching_pair_count(), move.touching.size()) << move.what;
    }
}

// A static collider that does not move keeps its shape from step to step; one that
// changes where it stands (its size, its centre, its parent's pose) must be seen as it is.
TEST_F(PhysicsTest, AStaticColliderChangedInPlaceIsSeenAsItIsNow) {
    physics.settings().gravity = {};
    GameObject& ball = object("Ball", {0, 0, 0});
    sphere(ball, 0.5f);
    kinematic(ball);
    GameObject& stand = object("Stand", {0, 0, 0});
    GameObject& wall = object("Wall", {3, 0, 0}, &stand);
    BoxCollider& wall_box = box(wall, {1, 1, 1});
    wall_box.is_trigger = true;  // a static trigger sees a kinematic body
    step(3);
    ASSERT_FALSE(physics.touching(*ball.get_component<Collider>(), wall_box));

    wall_box.size = {5, 1, 1};  // now reaches the ball
    step();
    EXPECT_TRUE(physics.touching(*ball.get_component<Collider>(), wall_box)) << "grown";

    wall_box.size = {1, 1, 1};
    wall_box.center = {-2.5f, 0, 0};
    step();
    EXPECT_TRUE(physics.touching(*ball.get_component<Collider>(), wall_box)) << "centre moved";

    wall_box.center = {};
    stand.set_position({-3, 0, 0});  // only the parent moves: the wall lands on the ball
    step();
    EXPECT_TRUE(physics.touching(*ball.get_component<Collider>(), wall_box)) << "parent moved";
}

// A collider keeps the body it moves with from step to step while no body comes or goes;
// put under another parent, it must go with the body there, or with none.
TEST_F(PhysicsTest, AColliderPutUnderAnotherParentGoesWithTheBodyThere) {
    physics.settings().gravity = {};
    GameObject& wall = object("Wall");
    BoxCollider& wall_box = box(wall);
    wall_box.is_trigger = true;  // a static trigger sees a kinematic body
    GameObject& carrier = object("Carrier");
    kinematic(carrier);
    GameObject& stand = object("Stand");
    GameObject& hub = object("Hub", {}, &carrier);
    GameObject& arm = object("Arm", {}, &carrier);
    BoxCollider& arm_box = box(arm, {0.5f, 0.5f, 0.5f});
    struct Case {
        GameObject* parent;
        bool touching;
        const char* what;
    };
    const Case cases[] = {
        {&carrier, true, "carried by the body"},
        {&stand, false, "static under the stand: two static colliders are never tested"},
        {&carrier, true, "carried again"},
        {&hub, true, "under the body's child: still the body's"},
    };
    for (const Case& c : cases) {
        if (arm.parent() != c.parent)
            arm.set_parent(c.parent);
        step();
        EXPECT_EQ(physics.touching(arm_box, wall_box), c.touching) << c.what;
    }
}

}  // namespace
}  // namespace vexo::testing
