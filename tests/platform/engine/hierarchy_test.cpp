/*
 * Exercises the engine's object tree: poses handed from parent to child, lookups by path and
 * component type, copies made from templates, and scene loads. Each test gets a new Engine from
 * the Hierarchy fixture, whose SetUp also empties the journal of the Recorder components, which is
 * reached through a static call and so outlives a test. Where the engine takes a shortcut to a
 * pose, the tests compare bits with the full formula; where it must notice a move, they compare
 * pose stamps. After destroy() or load() a test runs the end of the frame itself before it looks
 * at the outcome.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "platform/engine/method_binding.h"
#include "recorder.h"

namespace vexo::testing {
namespace {

// Allows 1e-4 on each axis, for poses that went through a turn built from angles and so carry
// rounding errors.
void expect_near(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// Poses whose parts are awkward for the shortcuts that skip the products of a turn: signed
// zeros, infinities, NaN, rotations far from unit length.
struct NamedPose {
    // Printed when a check fails, to tell which pose of the table was in use.
    const char* what;
    Vec3 position;
    Quat rotation;
};
// Rotations are written x, y, z, w. (0, 0.6, 0, 0.8) has unit length, as 0.36 + 0.64 = 1, while
// (0, 3, 0, 4) has length 5. The one with 3e38 is finite in its parts, but their squares overflow
// a float, so its length comes out infinite.
std::vector<NamedPose> awkward_poses() {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    return {
        {"a robot's yaw", {12, 0, 25}, {0, 0.6f, 0, 0.8f}},
        {"zeros of both signs in the position", {-0.0f, 0.0f, -0.0f}, {0, 0.6f, 0, 0.8f}},
        {"negative zeros in the position", {-0.0f, -0.0f, 3}, {0, 0.6f, 0, 0.8f}},
        {"a negative zero in the rotation", {1, 2, 3}, {-0.0f, 0.6f, 0, 0.8f}},
        {"a negative zero w", {1, 2, 3}, {0, 1, 0, -0.0f}},
        {"a tilt on every axis", {-5, 7, -9}, {0.5f, -0.5f, 0.5f, 0.5f}},
        {"a rotation far from unit length", {1, 2, 3}, {0, 3, 0, 4}},
        {"a rotation too long for floats", {1, 2, 3}, {3e38f, 3e38f, 0, 0}},
        {"an infinite position", {inf, 0, -inf}, {0, 0.6f, 0, 0.8f}},
        {"a NaN in the position", {nan, 1, 2}, {0, 0.6f, 0, 0.8f}},
        {"a NaN in the rotation", {1, 2, 3}, {nan, 0, 0, 1}},
    };
}

// Poses are compared as integers because == on floats takes 0 and -0 for equal and a NaN for
// different from itself. As bits, the two zeros differ and identical NaNs match.
std::vector<uint32_t> bits(Vec3 v, Quat q) {
    return {std::bit_cast<uint32_t>(v.x), std::bit_cast<uint32_t>(v.y),
            std::bit_cast<uint32_t>(v.z), std::bit_cast<uint32_t>(q.x),
            std::bit_cast<uint32_t>(q.y), std::bit_cast<uint32_t>(q.z),
            std::bit_cast<uint32_t>(q.w)};
}

class Hierarchy : public ::testing::Test {
  protected:
    void SetUp() override { Recorder::journal().clear(); }
    Engine engine;
    // Bound to the engine declared just above; the order of the two members matters, since the
    // engine must exist first.
    World& world = engine.world();
};

TEST_F(Hierarchy, ChildTravelsWithItsParentAndKeepsItsWorldPoseWhenAttached) {
    GameObject& vehicle = world.create_object("Vehicle");
    vehicle.set_position({10, 0, 0});
    vehicle.set_rotation(Quat::euler(0, 90, 0));
    GameObject& rider = world.create_object("Rider");
    // One unit straight above the vehicle, on the axis it turns about, so a later turn changes
    // where the rider faces but not where it is.
    rider.set_position({10, 1, 0});
    // The vehicle is at 90 degrees and the rider at 0, so keeping the world pose gives the rider a
    // local turn of -90. With the vehicle at 180 the rider faces 180 - 90 = 90 degrees, which is
    // (1, 0, 0), and it must still do so once detached.
    rider.set_parent(&vehicle);
    expect_near(rider.position(), {10, 1, 0});
    vehicle.set_position({20, 0, 5});
    expect_near(rider.position(), {20, 1, 5});
    vehicle.set_rotation(Quat::euler(0, 180, 0));
    rider.set_parent(nullptr);
    expect_near(rider.position(), {20, 1, 5});
    expect_near(rider.forward(), {1, 0, 0});  // turned by 90 degrees with the vehicle
    EXPECT_EQ(world.find_path("/Rider"), &rider);
}

// Setting a pose to what it already is must not count as a move (the poses cached below
// and the physics' shapes stay), and anything else must, on a root and on a child alike.
TEST_F(Hierarchy, OnlyAPoseThatChangesCountsAsAMove) {
    GameObject& base = world.create_object("Base");
    base.set_position({10, 0, 0});
    base.set_rotation(Quat::euler(0, 90, 0));
    GameObject& arm = world.create_object("Arm", &base);
    // Under a base turned by 90 degrees, two units forward end at world (12, 0, 0). The arm's
    // local and world poses therefore differ, which the cases that set one as the other depend on.
    arm.set_local_position({0, 0, 2});
    // The witness: no case touches it directly, so a change in its stamp or position comes from an
    // object above it.
    GameObject& hand = world.create_object("Hand", &arm);
    struct Case {
        const char* what;
        GameObject* object;
        std::function<void(GameObject&)> set;
        bool moves;
    };
    const Case cases[] = {
        {"root, same position", &base, [](GameObject& o) { o.set_position(o.position()); }, false},
        {"root, same rotation", &base, [](GameObject& o) { o.set_rotation(o.rotation()); }, false},
        {"child, same world position", &arm, [](GameObject& o) { o.set_position(o.position()); },
         false},
        {"child, same world rotation", &arm, [](GameObject& o) { o.set_rotation(o.rotation()); },
         false},
        // Its local position as a world position is another place.
        {"child, its local position as world", &arm,
         [](GameObject& o) { o.set_position(o.local_position()); }, true},
        {"child, its local rotation as world", &arm,
         [](GameObject& o) { o.set_rotation(o.local_rotation()); }, true},
        {"root, moved", &base,
         [](GameObject& o) {
             o.set_position({1, 2, 3});
         },
         true},
    };
    // The cases share one tree and run in order, and those that move leave it changed, so the
    // values to compare with are read anew each time.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vec3 hand_before = hand.position();
        const uint64_t stamp = hand.pose_stamp_above();
        const Vec3 before = c.object->position();
        const Quat turned = c.object->rotation();
        c.set(*c.object);
        // Must differ exactly when the case moves something: a stamp that changes for nothing
        // fails here just as one that misses a move does.
        EXPECT_EQ(hand.pose_stamp_above() != stamp, c.moves);
        if (!c.moves) {
            // Compared exactly, not nearly: going to the parent's space and back could round, and
            // setting the same pose again must not make it drift.
            EXPECT_EQ(c.object->position(), before);
            EXPECT_EQ(c.object->rotation(), turned);
            EXPECT_EQ(hand.position(), hand_before);
        }
    }
}

// A child at its parent's origin takes a shortcut to its world pose: it must give what
// the full formula gives, to the bit, whatever the parent's pose holds (signed zeros,
// infinities, NaN).
TEST_F(Hierarchy, AChildAtItsParentsOriginHasExactlyThePoseTheFormulaGives) {
    for (const NamedPose& c : awkward_poses()) {
        GameObject& parent = world.create_object("Parent");
        // Given no local pose, so it sits at its parent's origin, unturned.
        GameObject& child = world.create_object("Child", &parent);
        parent.set_position(c.position);
        parent.set_rotation(c.rotation);
        // Multiplying by a zero vector is not idle work: a NaN in the rotation makes the product
        // NaN, and adding a zero can turn -0 into +0. Merely copying the parent's position would
        // not give the same bits for such poses.
        const Vec3 position = parent.position() + parent.rotation() * Vec3{};
        const Quat rotation = (parent.rotation() * Quat{}).normalized();
        EXPECT_EQ(bits(child.position(), child.rotation()), bits(position, rotation)) << c.what;
        world.destroy_immediate(parent);
    }
}

// Under a root at the origin that is not turned, a child's local pose is its world pose
// without the products of the parent's inverse turn: it must be what they give, to the
// bit, by every setter, and the same shortcut must not apply under any other parent.
TEST_F(Hierarchy, AWorldPoseSetUnderAnUnturnedRootGivesTheLocalPoseTheFormulaGives) {
    // The first row is the case the shortcut is meant for. The others differ from it by a signed
    // zero, by a real move and turn, or, in the last one, by a turned root above a parent whose
    // own local pose is neutral.
    const struct {
        const char* what;
        Vec3 position;
        Quat rotation;
        bool nested;  // under a turned root rather than a root itself
    } parents[] = {
        {"an unturned root at the origin", {}, {}, false},
        {"a root at a negative zero", {-0.0f, 0, 0}, {}, false},
        {"a root moved and turned", {4, 0, -2}, {0, 0.6f, 0, 0.8f}, false},
        {"an unturned child at its turned root's origin", {}, {}, true},
    };
    // Different ways of giving a child the same world pose; they must end in the same local pose,
    // bit for bit.
    const std::function<void(GameObject&, Vec3, Quat)> setters[] = {
        [](GameObject& o, Vec3 p, Quat q) { o.set_pose(p, q); },
        [](GameObject& o, Vec3 p, Quat q) {
            (void)o.position();  // a world pose known: set_pose's shortcut for movers
            o.set_pose(p, q);
        },
        [](GameObject& o, Vec3 p, Quat q) {
            // The rotation and the position arrive in separate calls here, so the child passes
            // through a pose that is half old and half new.
            o.set_rotation(q);
            o.set_position(p);
        },
    };
    for (const auto& parent_pose : parents) {
        for (const NamedPose& pose : awkward_poses()) {
            for (const auto& set : setters) {
                SCOPED_TRACE(::testing::Message() << parent_pose.what << ", " << pose.what);
                GameObject& root = world.create_object("Root");
                root.set_rotation(Quat::euler(0, 30, 0));
                // In the rows that are not nested the parent is a root of its own, and the turned
                // "Root" merely stands beside it.
                GameObject& parent = parent_pose.nested ? world.create_object("Parent", &root)
                                                        : world.create_object("Parent");
                parent.set_local_position(parent_pose.position);
                parent.set_local_rotation(parent_pose.rotation);
                // Starts somewhere else, so that a setter that wrongly took the new pose for the
                // current one would leave (7, 7, 7) behind and fail.
                GameObject& child = world.create_object("Child", &parent);
                child.set_local_position({7, 7, 7});  // away from every pose of the table
                set(child, pose.position, pose.rotation);
                // The reference calculation: the conjugate undoes the turn of a unit rotation. For
                // the parent at (4, 0, -2) and a world position of (1, 2, 3), the difference is
                // (-3, 2, 5), and turned back by the parent's rotation it becomes about (-5.64, 2,
                // -1.48).
                const Quat to_local = parent.rotation().conjugate();
                const Vec3 position = to_local * (pose.position - parent.position());
                const Quat rotation = (to_local * pose.rotation.normalized()).normalized();
                EXPECT_EQ(bits(child.local_position(), child.local_rotation()),
                          bits(position, rotation));
                // A parent that is a root does not go with "Root" and has to be destroyed by
                // itself.
                if (!parent_pose.nested)
                    world.destroy_immediate(parent);
                world.destroy_immediate(root);
            }
        }
    }
}

// A move reaches every level below it however the tree was put together: built level by
// level, joined from parts in either order, or copied from a template (fresh, and reusing
// a destroyed copy's tree). Poses are read before each move, so that stale ones would show.
TEST_F(Hierarchy, AMoveReachesEveryLevelBelowHoweverTheTreeWasBuilt) {
    // Without turns these add up to world positions (10, 0, 0), (10, 1, 0), (10, 1, 2) and (13, 4,
    // 5). Small whole numbers are exact in floats, so the checks below can use plain equality.
    const Vec3 offsets[] = {{10, 0, 0}, {0, 1, 0}, {0, 0, 2}, {3, 3, 3}};
    constexpr size_t kLevels = std::size(offsets);
    using Levels = std::vector<GameObject*>;
    // Sets the local poses after the tree is complete, so the trees start from the same poses
    // whatever building them did.
    const auto place = [&](const Levels& levels) {
        for (size_t i = 0; i < kLevels; ++i)
            levels[i]->set_local_position(offsets[i]);
    };
    // Makes sure that a builder really gave one line of parents, from the root down, before its
    // tree is used.
    const auto chain = [&](Levels levels) {
        for (size_t i = 0; i + 1 < kLevels; ++i)
            EXPECT_EQ(levels[i + 1]->parent(), levels[i]);
        return levels;
    };
    const auto level_by_level = [&] {
        Levels l{&world.create_object("L0")};
        for (size_t i = 1; i < kLevels; ++i)
            l.push_back(&world.create_object("L", l.back()));
        return chain(l);
    };
    const auto lower_half_first = [&] {
        GameObject& l2 = world.create_object("L2");
        GameObject& l3 = world.create_object("L3", &l2);
        GameObject& l0 = world.create_object("L0");
        GameObject& l1 = world.create_object("L1", &l0);
        // The object joined already has a child: l3 goes from the second level to the fourth
        // although the call does not name it.
        l2.set_parent(&l1, false);
        return chain({&l0, &l1, &l2, &l3});
    };
    // Joined from the top down, so an object has no children yet at the moment it gets its parent.
    const auto leaves_joined_last = [&] {
        GameObject& l0 = world.create_object("L0");
        GameObject& l1 = world.create_object("L1");
        GameObject& l2 = world.create_object("L2");
        GameObject& l3 = world.create_object("L3");
        l1.set_parent(&l0, false);
        l2.set_parent(&l1, false);
        l3.set_parent(&l2, false);
        return chain({&l0, &l1, &l2, &l3});
    };
    GameObject* templ = nullptr;
    const auto copied = [&](bool reused) {
        // Built on the first call and kept for the second, so both template rows copy the same
        // template.
        if (!templ) {
            templ = &world.create_unborn("T0");
            GameObject* last = templ;
            for (size_t i = 1; i < kLevels; ++i)
                last = &world.create_unborn("T", last);
            world.make_template(*templ);
        }
        GameObject* copy = &world.instantiate(*templ);
        if (reused) {
            // destroy() alone is not enough: the end-of-frame pass has to run before the tree can
            // be handed out again. The pointer check below proves that it was; otherwise this row
            // would only repeat the one for a fresh copy.
            world.destroy(*copy);
            world.run_end_of_frame_destruction();
            GameObject* again = &world.instantiate(*templ);
            EXPECT_EQ(again, copy) << "the destroyed tree is the one reused";
            copy = again;
        }
        // The builder has just the top of the copy, so the other levels are found by following
        // first children.
        Levels l{copy};
        for (size_t i = 1; i < kLevels; ++i)
            l.push_back(l.back()->child(0));
        return chain(l);
    };
    const struct {
        const char* what;
        std::function<Levels()> build;
    } trees[] = {
        {"built level by level", level_by_level},
        {"its lower half joined under its upper half", lower_half_first},
        {"each level joined under the last", leaves_joined_last},
        {"a copy of a template", [&] { return copied(false); }},
        {"a copy reusing a destroyed copy's tree", [&] { return copied(true); }},
    };
    for (const auto& tree : trees) {
        const Levels levels = tree.build();
        place(levels);
        // Moves add up from one round to the next, which is why positions and stamps are read
        // again at the start of each.
        for (size_t moved = 0; moved < kLevels; ++moved) {
            SCOPED_TRACE(::testing::Message() << tree.what << ", level " << moved << " moved");
            std::vector<Vec3> before;
            std::vector<uint64_t> stamps;
            for (GameObject* o : levels) {
                before.push_back(o->position());
                stamps.push_back(o->pose_stamp_above());
            }
            const Vec3 delta{1, -2, 4};
            levels[moved]->set_position(before[moved] + delta);
            for (size_t i = 0; i < kLevels; ++i) {
                // The moved level counts as below itself. When level 2 moves, levels 0 and 1 keep
                // position and stamp, while 2 and 3 shift by (1, -2, 4) and get a new stamp; so
                // the stamp covers an object's own pose as well as those above it.
                const bool below = i >= moved;
                EXPECT_EQ(levels[i]->position(), below ? before[i] + delta : before[i]) << i;
                EXPECT_EQ(levels[i]->pose_stamp_above() != stamps[i], below) << i;
            }
        }
        world.destroy_immediate(*levels[0]);
    }
}

TEST_F(Hierarchy, PathsAndChildLookups) {
    GameObject& root = world.create_object("Root");
    GameObject& a = world.create_object("A", &root);
    GameObject& b = world.create_object("B", &a);
    world.create_object("C", &root);
    EXPECT_EQ(world.find_path("/Root/A/B"), &b);
    EXPECT_EQ(world.find_path("/Root/X"), nullptr);
    EXPECT_EQ(world.find_path("Root"), nullptr) << "paths start at the scene root";
    // Children are numbered from 0 in the order they were added: A is 0 and C is 1. An index past
    // the last gives null rather than failing.
    EXPECT_EQ(root.child(1)->name(), "C");
    EXPECT_EQ(root.child(2), nullptr);
    EXPECT_EQ(b.path(), "/Root/A/B");
}

TEST_F(Hierarchy, ComponentsFoundOnTheObjectOrItsActiveChildren) {
    GameObject& root = world.create_object("Root");
    GameObject& hidden = world.create_object("Hidden", &root);
    hidden.add_component<Marker>().label = "hidden";
    GameObject& shown = world.create_object("Shown", &root);
    shown.add_component<Marker>().label = "shown";
    // From here on the plain searches must pass over this object, though it was added first.
    hidden.set_active(false);
    // Looks at the object itself, and the root carries no Marker of its own.
    EXPECT_EQ(root.get_component<Marker>(), nullptr);
    EXPECT_EQ(root.get_component_in_children<Marker>()->label, "shown");
    // With `true` inactive children are searched too, and "hidden" wins because its object is the
    // first child.
    EXPECT_EQ(root.get_component_in_children<Marker>(true)->label, "hidden");
    EXPECT_EQ(root.get_components_in_children<Marker>(true).size(), 2u);
    EXPECT_EQ(world.find_object_of_type<Marker>()->label, "shown");
    EXPECT_NE(shown.get_component(Component::static_type()), nullptr) << "Component matches any";

    // A component taken away leaves the others found by their own types.
    GameObject& holder = world.create_object("Holder");
    // Two components of one type with another type between them: taking the first away must make
    // the second the one found, without losing the Recorder.
    auto& first = holder.add_component<Marker>();
    first.label = "first";
    auto& recorder = holder.add_component<Recorder>();
    holder.add_component<Marker>().label = "second";
    world.destroy(first);
    world.run_end_of_frame_destruction();
    EXPECT_EQ(holder.get_component<Marker>()->label, "second");
    EXPECT_EQ(holder.get_component<Recorder>(), &recorder);
    EXPECT_EQ(holder.components().size(), 2u);
}

TEST_F(Hierarchy, InstantiateCopiesFieldsAndRemapsInnerReferences) {
    // Unborn objects run no hooks while they are being put together; the journal is checked below
    // to be still empty once the template is made.
    GameObject& original = world.create_unborn("Bullet");
    auto& r = original.add_component<Recorder>();
    GameObject& trail = world.create_unborn("Trail", &original);
    GameObject& outside = world.create_object("Outside");
    r.count = 7;
    // Points into the tree that will be copied, so the copy must get its own trail in its place.
    r.target = Ref<GameObject>(trail);
    world.make_template(original);
    EXPECT_EQ(world.find_path("/Bullet"), nullptr) << "templates are not in the scene";
    EXPECT_TRUE(Recorder::journal().empty()) << "templates never come to life";

    GameObject& copy = world.instantiate(original, {1, 2, 3}, Quat::euler(0, 90, 0));
    auto* copied = copy.get_component<Recorder>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->count, 7);
    EXPECT_EQ(copied->target.get(), copy.child(0))
        << "a reference inside the copy points at the copy";
    expect_near(copy.position(), {1, 2, 3});
    EXPECT_TRUE(copy.active_in_hierarchy());
    // No frame has been stepped yet, so the journal holds awake and enable but no start.
    EXPECT_EQ(Recorder::journal(), (std::vector<std::string>{"Bullet.awake", "Bullet.enable"}));

    // Changed after make_template(), and the next copy must show it: copies follow the template's
    // fields as they are when instantiate() is called.
    r.target = Ref<GameObject>(outside);
    GameObject& second = world.instantiate(original);
    EXPECT_EQ(second.get_component<Recorder>()->target.get(), &outside)
        << "references outside the copied tree stay as they are";
}

// Copies of a template reuse the trees of destroyed ones; each must still begin as a new
// copy would: the template's fields, fresh state, its own handles, the hooks from awake.
TEST_F(Hierarchy, ACopyMadeFromADestroyedOneStartsFresh) {
    GameObject& original = world.create_unborn("Shot");
    auto& r = original.add_component<Recorder>();
    world.create_unborn("Trail", &original);
    r.count = 7;
    r.target = Ref<GameObject>(original.child(0));
    world.make_template(original);

    GameObject& first = world.instantiate(original);
    // Lets the first copy live through a frame, so that what is reused later is a tree in use and
    // not one just made.
    engine.step_frame();
    auto* used = first.get_component<Recorder>();
    // The lines from here change the copy in four ways: a listed field, state that is not listed,
    // an added component and an inactive child. Each has its own check on the second copy.
    used->count = 99;
    used->frames = 50;
    first.add_component<Marker>().label = "added in play";
    first.child(0)->set_active(false);
    // The reused tree has the same address, so this shows that a reference goes by more than the
    // pointer.
    const Ref<GameObject> first_ref(first);
    world.destroy(first);
    world.run_end_of_frame_destruction();
    // Leaves the hooks of the second copy alone in the journal for the comparison below.
    Recorder::journal().clear();

    GameObject& second = world.instantiate(original, {4, 0, 0}, Quat());
    ASSERT_EQ(&second, &first) << "the destroyed tree is the one reused";
    EXPECT_FALSE(first_ref) << "references to the destroyed copy stay dead";
    auto* fresh = second.get_component<Recorder>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->count, 7);
    EXPECT_EQ(fresh->frames, 0) << "state the template does not list starts as new";
    EXPECT_EQ(fresh->target.get(), second.child(0));
    EXPECT_EQ(second.get_component<Marker>(), nullptr) << "what play added is not copied";
    EXPECT_TRUE(second.child(0)->active_in_hierarchy());
    EXPECT_EQ(Recorder::journal(), (std::vector<std::string>{"Shot.awake", "Shot.enable"}));
    // The reused copy must get its start hook again on its first frame, and its count of frames
    // goes from 0 to 1.
    engine.step_frame();
    EXPECT_EQ(fresh->frames, 1);
    EXPECT_EQ(Recorder::journal().back(), "Shot.start");

    // A component added in play is reused by the next add, as a new one.
    GameObject& other = world.create_object("Other");
    // The Marker labelled "added in play" was destroyed with the first copy; its text must not
    // show up in a new one.
    EXPECT_EQ(other.add_component<Marker>().label, "");
}

TEST_F(Hierarchy, InstantiateKeepsABindingWhoseTargetHasDied) {
    // A component type made for this test: describe() lists the fields, and with them what the
    // copy is expected to carry over, here a list of bindings and a plain number.
    struct Caller : Reflected<Caller> {
        static void describe(TypeBuilder<Caller>& t) {
            t.name("Caller").field("calls", &Caller::calls).field("count", &Caller::count);
        }
        std::vector<MethodBinding> calls;
        int count = 0;
    };
    GameObject& original = world.create_object("Original");
    auto& caller = original.add_component<Caller>();
    caller.count = 4;
    GameObject& gone = world.create_object("Gone");
    MethodBinding binding;
    binding.target = Ref<Component>(&gone.add_component<Recorder>());
    binding.method = "Tick";
    caller.calls.push_back(binding);
    // The target has to be gone before the copy is made, so that instantiate() meets a dead
    // reference inside a list.
    world.destroy_immediate(gone);

    GameObject& copy = world.instantiate(original);
    auto* copied = copy.get_component<Caller>();
    ASSERT_EQ(copied->calls.size(), 1u) << "the copy keeps the binding, now without a target";
    // Calling a binding without a target gives back a message. The check on `count` after it shows
    // that the dead reference did not stop the other field from being copied.
    EXPECT_EQ(copied->calls[0].invoke(), "its target no longer exists");
    EXPECT_EQ(copied->count, 4);
}

TEST_F(Hierarchy, SceneLoadsDestroyAllButSurvivingObjects) {
    // Builds scenes in code. An empty string means success and other text is the error; "Broken"
    // fails after it has already created an object, to see whether that leftover is cleaned up.
    struct Source : SceneSource {
        std::string build(Engine& engine, const std::string& name) override {
            if (name == "Broken") {
                engine.world().create_unborn("HalfBuilt");
                return "Broken.json: objects[0]: something is wrong";
            }
            GameObject& o = engine.world().create_unborn(name + "Root");
            o.add_component<Recorder>();
            return {};
        }
    } source;
    SceneManager& scenes = engine.scenes();
    scenes.set_source(&source);
    scenes.set_build_list({"First", "Second", "Broken"});
    // load_now() acts at once, unlike load() further down, so the first scene is there without
    // stepping a frame.
    ASSERT_EQ(scenes.load_now("First"), "");
    GameObject& keeper = world.create_object("Keeper");
    // Created while "First" is active, so without this call it would be destroyed along with that
    // scene.
    world.keep_across_scene_loads(keeper);

    scenes.load("Second");
    EXPECT_EQ(scenes.active_scene_name(), "First") << "loads take effect at the end of the frame";
    engine.step_frame();
    EXPECT_EQ(scenes.active_scene_name(), "Second");
    EXPECT_EQ(scenes.active_build_index(), 1);
    EXPECT_EQ(world.find_path("/FirstRoot"), nullptr);
    EXPECT_NE(world.find_path("/SecondRoot"), nullptr);
    EXPECT_NE(world.find_path("/Keeper"), nullptr);
    auto& j = Recorder::journal();
    // Gives the place of an entry in the journal, or the journal's length if it is absent. A
    // missing "FirstRoot.destroy" thus gets a place no smaller than the other's, and the
    // comparison below fails.
    auto at = [&](const char* e) { return std::find(j.begin(), j.end(), e) - j.begin(); };
    EXPECT_LT(at("FirstRoot.destroy"), at("SecondRoot.awake")) << "old scene leaves first";

    engine.diagnostics().quiet = true;
    // Loads by place in the build list, counted from 0: "Second" is 1 and "Broken" is 2.
    scenes.load(2);
    engine.step_frame();
    EXPECT_EQ(scenes.active_scene_name(), "Second") << "a broken scene keeps the old one";
    EXPECT_EQ(world.find_path("/HalfBuilt"), nullptr);
    EXPECT_NE(world.find_path("/SecondRoot"), nullptr);
    // A name outside the build list is turned down at once, with nothing left pending for the end
    // of the frame. Its message and the one from the broken scene make the two counted below.
    scenes.load("Nowhere");
    EXPECT_FALSE(scenes.load_pending());
    EXPECT_EQ(engine.diagnostics().messages().size(), 2u);
}

}  // namespace
}  // namespace vexo::testing
