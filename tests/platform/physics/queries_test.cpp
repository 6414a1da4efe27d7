/*
 * Checks the physics world's queries: sphere sweeps, raycasts and sphere overlaps. The tests place
 * objects through the fixture's helpers, query at once without stepping the world, and compare the
 * hits with distances worked out by hand. The helpers' default ball has radius 0.5 and the default
 * box has sides of 1, and the expected numbers build on both. A hit carries the object, the
 * collider, a point and a distance, and where a query returns a list, it is ordered by that
 * distance.
 */
#include "physics_test_support.h"

namespace vexo::testing {
namespace {

using Queries = PhysicsTest;

TEST_F(Queries, SphereSweepFindsEveryColliderWithinItsRadiusOfTheSegment) {
    // From the origin along +z over 10 m with radius 2, unless a case says otherwise.
    enum class Kind { Ball, Box, TurnedBox, Capsule };
    // The radius and length come last and have defaults, so a row spells them out only when it
    // tests a thin ray (radius 0) or a sweep that goes nowhere (length 0).
    struct Case {
        const char* what;
        Kind kind;
        Vec3 position;
        bool found;
        float distance;  // along the sweep, when found
        float radius = 2;
        float length = 10;
    };
    // Half the diagonal of a unit square, about 0.707. A unit box turned 45 degrees about z has
    // its lowest edge this far below its centre, so the two turned rows put that edge 2.1 and 1.9
    // from the path, just outside and just inside the radius of 2.
    const float root_half = std::sqrt(0.5f);
    // The distance is how far the sphere's centre has moved at first touch. For a ball 2.4 to the
    // side at z = 5, the centres are 2 + 0.5 = 2.5 apart at that moment, so the remaining way
    // along z is sqrt(6.25 - 5.76) = 0.7 and the hit comes at 4.3. For a box corner 1.3 off in
    // both x and y, it is sqrt(4 - 3.38), about 0.79, before the corner's z of 4.5. A sphere that
    // already overlaps at the start gives 0.
    const Case cases[] = {
        {"a ball 4 ahead", Kind::Ball, {0, 0, 4}, true, 4 - 2 - 0.5f},
        {"a ball 13 ahead: 3 past the end, more than 2 + 0.5 away",
         Kind::Ball,
         {0, 0, 13},
         false,
         0},
        {"a ball 12.4 ahead: within reach of the end", Kind::Ball, {0, 0, 12.4f}, true, 9.9f},
        {"a ball beside the path, within reach",
         Kind::Ball,
         {2.4f, 0, 5},
         true,
         5 - std::sqrt(2.5f * 2.5f - 2.4f * 2.4f)},
        {"a ball beside the path, out of reach", Kind::Ball, {2.6f, 0, 5}, false, 0},
        {"a ball just behind the start, overlapping it", Kind::Ball, {0, 0, -2.2f}, true, 0},
        {"a ball further behind", Kind::Ball, {0, 0, -2.6f}, false, 0},
        {"a box ahead", Kind::Box, {0, 0, 6}, true, 6 - 0.5f - 2},
        // Its nearest corner is (1.3, 1.3, 4.5).
        {"a box's corner beside the path",
         Kind::Box,
         {1.8f, 1.8f, 5},
         true,
         4.5f - std::sqrt(4 - 2 * 1.3f * 1.3f)},
        {"a box's corner beside the path, out of reach", Kind::Box, {2, 2, 5}, false, 0},
        {"a turned box's edge", Kind::TurnedBox, {0, 2 + root_half + 0.1f, 5}, false, 0},
        {"a turned box's edge, nearer",
         Kind::TurnedBox,
         {0, 2 + root_half - 0.1f, 5},
         true,
         4.5f - std::sqrt(4 - 1.9f * 1.9f)},
        {"a lying capsule across the path", Kind::Capsule, {0, 0, 8}, true, 8 - 0.5f - 2},
        {"a ray grazing a ball",
         Kind::Ball,
         {0.49f, 0, 5},
         true,
         5 - std::sqrt(0.25f - 0.2401f),
         0},
        {"a ray passing a ball", Kind::Ball, {0.51f, 0, 5}, false, 0, 0},
        {"no length: an overlap at the start", Kind::Ball, {0, 0, 2.4f}, true, 0, 2, 0},
        {"no length, nothing at the start", Kind::Ball, {0, 0, 2.6f}, false, 0, 2, 0},
    };
    // Each row has one target, which is destroyed at the end of the pass. A target left behind
    // would add hits to the rows after it and break the count of 0 or 1.
    for (const Case& c : cases) {
        GameObject& o = object("Target", c.position);
        switch (c.kind) {
            case Kind::Ball:
                sphere(o);
                break;
            case Kind::Box:
                box(o);
                break;
            case Kind::TurnedBox:  // an edge along z points down at the path
                o.set_rotation(Quat::euler(0, 0, 45));
                box(o);
                break;
            case Kind::Capsule:
                // Its round side faces the start, so the touch comes at 8 - 0.5 - 2 = 5.5,
                // whatever its height.
                capsule(o, 0.5f, 4, 0);
                break;
        }
        std::vector<Hit> hits = physics.sphere_sweep({}, c.radius, {0, 0, 1}, c.length);
        // This has to be an ASSERT: the lines below read hits[0], which does not exist when the
        // sweep found nothing.
        ASSERT_EQ(hits.size(), c.found ? 1u : 0u) << c.what;
        if (c.found) {
            EXPECT_NEAR(hits[0].distance, c.distance, 1e-3f) << c.what;
            EXPECT_EQ(hits[0].object.get(), &o) << c.what;
            EXPECT_EQ(hits[0].collider.get(), o.get_component<Collider>()) << c.what;
            // The point is on the collider, within the radius of the sphere's place.
            const Vec3 at{0, 0, hits[0].distance};
            EXPECT_LE(distance(hits[0].point, at), c.radius + 1e-3f) << c.what;
            EXPECT_LE(physics::distance(o.get_component<Collider>()->world_shape(), hits[0].point),
                      1e-4f)
                << c.what;
        }
        world.destroy_immediate(o);
    }
}

// With a sweep radius of 1 the hits fall at 0 for Start (its centre is 1 away, less than 1 + 0.5),
// 1.5 for Near (face at 2.5), 3.5 for Zone, 4.5 for OtherLayer and 7.5 for Far. Far is created
// first and Start third, so creation order cannot pass for the expected order.
TEST_F(Queries, SphereSweepReturnsAllHitsNearestFirstAndFilters) {
    GameObject& far = object("Far", {0, 0, 9});
    sphere(far);
    GameObject& near = object("Near", {0.5f, 0, 3});
    box(near);
    GameObject& start = object("Start", {0, -1, 0});
    sphere(start);
    GameObject& zone = object("Zone", {0, 0, 5});
    sphere(zone).is_trigger = true;
    GameObject& other_layer = object("OtherLayer", {0, 0, 6});
    sphere(other_layer);
    other_layer.set_layer(5);
    GameObject& hidden = object("Hidden", {0, 0, 7});
    sphere(hidden);
    // It lies in the path between OtherLayer and Far, so it would show up in the lists below if
    // inactive objects were not left out.
    hidden.set_active(false);

    auto names = [](const std::vector<Hit>& hits) {
        std::vector<std::string> out;
        for (const Hit& h : hits)
            out.push_back(h.object->name());
        return out;
    };
    // A mask has one bit per layer, bit n for layer n. Objects that never call set_layer are on
    // layer 0.
    const uint32_t default_only = 1u << 0;
    EXPECT_EQ(names(physics.sphere_sweep({}, 1, {0, 0, 1}, 10)),
              (std::vector<std::string>{"Start", "Near", "OtherLayer", "Far"}));
    EXPECT_EQ(names(physics.sphere_sweep({}, 1, {0, 0, 1}, 10, default_only)),
              (std::vector<std::string>{"Start", "Near", "Far"}));
    EXPECT_EQ(names(physics.sphere_sweep({}, 1, {0, 0, 1}, 10, default_only, true)),
              (std::vector<std::string>{"Start", "Near", "Zone", "Far"}));
    EXPECT_EQ(names(physics.sphere_sweep({}, 1, {0, 0, 2}, 10, 1u << 5)),
              (std::vector<std::string>{"OtherLayer"}))
        << "the direction need not be a unit vector";
    // An empty mask matches no layer, so nothing is found even though Start overlaps the sphere.
    EXPECT_TRUE(physics.sphere_sweep({}, 1, {0, 0, 1}, 10, 0).empty());
}

// A query must not answer from positions, colliders or layers remembered from the last step. At z
// = 50 the ball is out of reach, since the touch would come at 48.5 on a sweep of 10; moved to z =
// 5 it is touched at 3.5.
TEST_F(Queries, QueriesSeeObjectsWhereTheyAreNow) {
    GameObject& o = object("Moved", {0, 0, 50});
    sphere(o);
    EXPECT_TRUE(physics.sphere_sweep({}, 1, {0, 0, 1}, 10).empty());
    o.set_position({0, 0, 5});  // no step in between
    EXPECT_EQ(physics.sphere_sweep({}, 1, {0, 0, 1}, 10).size(), 1u);
    GameObject& fresh = object("Fresh", {0, 0, 7});
    sphere(fresh);
    EXPECT_EQ(physics.sphere_sweep({}, 1, {0, 0, 1}, 10).size(), 2u);
    // On the layer it is on now, for every query.
    o.set_layer(5);
    // Moved is now on layer 5 and Fresh still on layer 0, so each mask must single out one of
    // them. With the layer 0 mask the ray has to go through Moved, whose surface is at 4.5, and
    // report Fresh behind it at 6.5.
    for (const uint32_t mask : {1u << 0, 1u << 5}) {
        const bool on_layer_5 = mask == 1u << 5;
        SCOPED_TRACE(mask);
        EXPECT_EQ(physics.sphere_sweep({}, 1, {0, 0, 1}, 10, mask).size(), 1u);
        EXPECT_EQ(physics.raycast({0, 0, 0}, {0, 0, 1}, 10, mask)->object.get(),
                  on_layer_5 ? &o : &fresh);
        // The sphere reaches z = 6 and Fresh begins at 6.5, so the count is 1 for Moved's layer
        // and 0 for the other.
        EXPECT_EQ(physics.overlap_sphere({0, 0, 5}, 1, mask).size(), size_t(on_layer_5));
    }
}

// All the rays start at the origin. The post's surface is at 6 - 0.5 = 5.5 and the wall's face at
// 10 - 0.5 = 9.5. The ray towards (1.5, 0, 9.5) passes the post's axis at about 0.94, more than
// its radius of 0.5, and so gets to the wall.
TEST_F(Queries, RaycastFindsTheNearestSurface) {
    GameObject& wall = object("Wall", {0, 0, 10});
    box(wall, {4, 4, 1});
    GameObject& post = object("Post", {0, 0, 6});
    capsule(post, 0.5f, 4);
    GameObject& beside = object("Beside", {3, 0, 2});
    sphere(beside);
    // Every ray below starts inside this ball, and no row expects it as the hit: a ray does not
    // report a collider it starts in.
    GameObject& around = object("AroundTheOrigin");
    sphere(around, 1);
    GameObject& zone = object("Zone", {0, 0, 3});
    // The trigger's surface at 2.5 is in front of the post, so the first row holds only if
    // triggers are skipped unless asked for.
    sphere(zone).is_trigger = true;

    struct Case {
        const char* what;
        Vec3 direction;
        float max_distance;
        bool include_triggers;
        const char* expected;  // nullptr: no hit
        float distance;
        Vec3 normal;
    };
    const Case cases[] = {
        {"the post is in front of the wall", {0, 0, 1}, 100, false, "Post", 5.5f, {0, 0, -1}},
        {"the trigger, when asked for", {0, 0, 1}, 100, true, "Zone", 2.5f, {0, 0, -1}},
        {"too short to reach the post", {0, 0, 1}, 5, false, nullptr, 0, {}},
        {"past the post to the wall's face",
         Vec3(1.5f, 0, 9.5f).normalized(),
         100,
         false,
         "Wall",
         Vec3(1.5f, 0, 9.5f).length(),
         {0, 0, -1}},
        {"the ball beside", Vec3(3, 0, 2).normalized(), 100, false, "Beside",
         Vec3(3, 0, 2).length() - 0.5f, -Vec3(3, 0, 2).normalized()},
        {"nothing behind: the ball around the origin is passed through",
         {0, 0, -1},
         100,
         false,
         nullptr,
         0,
         {}},
    };
    for (const Case& c : cases) {
        std::optional<Hit> hit = physics.raycast({}, c.direction, c.max_distance,
                                                 PhysicsWorld::kAllLayers, c.include_triggers);
        ASSERT_EQ(hit.has_value(), c.expected != nullptr) << c.what;
        // The ASSERT above has matched the hit against the expectation, so past this point
        // c.expected is not null and can be compared with the name.
        if (!hit)
            continue;
        EXPECT_EQ(hit->object->name(), c.expected) << c.what;
        EXPECT_NEAR(hit->distance, c.distance, 1e-3f) << c.what;
        expect_near(hit->point, c.direction.normalized() * c.distance, 2e-3f, c.what);
        expect_near(hit->normal, c.normal, 1e-2f, c.what);
    }
    // A zero vector cannot be normalized, so the query gives no hit instead of a distance without
    // meaning.
    EXPECT_FALSE(physics.raycast({}, {}, 100)) << "no direction, no ray";
}

// The distance runs from the query's centre to the nearest point of the collider, not to the
// collider's centre. C shows the difference at the limit: its surface is 3.2 - 0.5 = 2.7 away,
// past the radius of 2.5, so it is left out.
TEST_F(Queries, OverlapSphereFindsCollidersWithinTheRadiusNearestFirst) {
    GameObject& a = object("A", {2, 0, 0});
    box(a);  // face at 1.5
    GameObject& b = object("B", {0, 2.9f, 0});
    sphere(b);  // surface at 2.4
    GameObject& c = object("C", {0, 0, -3.2f});
    sphere(c);  // surface at 2.7: beyond a radius of 2.5
    std::vector<Hit> hits = physics.overlap_sphere({}, 2.5f);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].object.get(), &a);
    EXPECT_NEAR(hits[0].distance, 1.5f, 1e-5f);
    expect_near(hits[0].point, {1.5f, 0, 0}, 1e-5f);
    EXPECT_EQ(hits[1].object.get(), &b);
    EXPECT_NEAR(hits[1].distance, 2.4f, 1e-5f);
    // A radius of 0 asks which colliders contain the point. The point is the centre of A, and B
    // and C are well away from it.
    EXPECT_EQ(physics.overlap_sphere({2, 0, 0}, 0).size(), 1u) << "a point inside a box";
}

}  // namespace
}  // namespace vexo::testing
