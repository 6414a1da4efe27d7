/*
 * Checks that physics types can be used through the type registry by name, and that an engine runs
 * physics as a service in its frame loop. The first test looks up a type and a field by text, sets
 * the field from a generic value, and then reads the result from the typed component or from the
 * world shape built from it. The second makes an engine of its own, because it depends on that
 * engine's clock and on the service being created on demand.
 */
#include "physics_test_support.h"
#include "platform/physics/register_physics_types.h"

namespace vexo::testing {
namespace {

using Registration = PhysicsTest;

// A table of type name, field name and value, each with a check of the effect. A renamed or
// unregistered field fails here with its name in the message.
TEST_F(Registration, SceneDataCanNameEveryTypeAndField) {
    register_physics_types();
    register_physics_types();  // twice is harmless
    const TypeRegistry& registry = TypeRegistry::global();
    const TypeInfo* collider = registry.find("Collider");
    ASSERT_NE(collider, nullptr);
    // Scene data cannot create a plain Collider. It is registered so that the concrete colliders
    // can be recognised as its kind with is_a, as the loop below does.
    EXPECT_TRUE(collider->is_abstract());
    ASSERT_NE(registry.find("Rigidbody"), nullptr);

    // Each field set by name, as the scene loader does, must land in the member that
    // shapes the collider or moves the body.
    struct Case {
        const char* type;
        const char* field;
        Value value;
        // A plain function pointer, which the lambdas convert to because they capture nothing.
        // Each one casts to the class named in its own row, so the type text and the cast must be
        // changed together.
        bool (*applied)(Component&);
    };
    const Case cases[] = {
        {"SphereCollider", "radius", Value(2.0),
         [](Component& c) { return static_cast<Collider&>(c).world_shape().radius == 2; }},
        {"SphereCollider", "center", Value(Vec3(0, 3, 0)),
         [](Component& c) { return static_cast<Collider&>(c).world_shape().center.y == 3; }},
        {"SphereCollider", "is_trigger", Value(true),
         [](Component& c) { return static_cast<Collider&>(c).is_trigger; }},
        {"BoxCollider", "size", Value(Vec3(2, 4, 6)),
         [](Component& c) {
             // The shape stores half sizes, so (2, 4, 6) becomes (1, 2, 3).
             return static_cast<Collider&>(c).world_shape().half_extents == Vec3(1, 2, 3);
         }},
        {"CapsuleCollider", "height", Value(6.0),
         [](Component& c) {
             // The height includes both round ends: half of 6 less the default radius of 0.5
             // leaves 2.5 on each side of the centre, along y by default.
             return static_cast<Collider&>(c).world_shape().half_segment == Vec3(0, 2.5f, 0);
         }},
        {"CapsuleCollider", "radius", Value(1.0),
         [](Component& c) { return static_cast<Collider&>(c).world_shape().radius == 1; }},
        {"CapsuleCollider", "direction", Value(int64_t(2)),
         [](Component& c) {
             // Direction 2 is the z axis. The length comes from the defaults, half of a height of
             // 2 less the radius of 0.5.
             return static_cast<Collider&>(c).world_shape().half_segment == Vec3(0, 0, 0.5f);
         }},
        {"Rigidbody", "mass", Value(3.0),
         [](Component& c) { return static_cast<Rigidbody&>(c).effective_mass() == 3; }},
        {"Rigidbody", "velocity", Value(Vec3(1, 2, 3)),
         [](Component& c) { return static_cast<Rigidbody&>(c).velocity == Vec3(1, 2, 3); }},
        {"Rigidbody", "angular_velocity", Value(Vec3(0, 1, 0)),
         [](Component& c) { return static_cast<Rigidbody&>(c).angular_velocity.y == 1; }},
        {"Rigidbody", "use_gravity", Value(false),
         [](Component& c) { return !static_cast<Rigidbody&>(c).use_gravity; }},
        {"Rigidbody", "is_kinematic", Value(true),
         [](Component& c) { return static_cast<Rigidbody&>(c).is_kinematic; }},
        {"Rigidbody", "drag", Value(0.5),
         [](Component& c) { return static_cast<Rigidbody&>(c).drag == 0.5f; }},
        {"Rigidbody", "angular_drag", Value(0.25),
         [](Component& c) { return static_cast<Rigidbody&>(c).angular_drag == 0.25f; }},
        {"Rigidbody", "freeze_rotation", Value(true),
         [](Component& c) { return static_cast<Rigidbody&>(c).freeze_rotation; }},
    };
    for (const Case& c : cases) {
        const TypeInfo* type = registry.find(c.type);
        ASSERT_NE(type, nullptr) << c.type;
        const bool is_collider = type->is_a(*collider);
        EXPECT_EQ(is_collider, std::string_view(c.type) != "Rigidbody") << c.type;
        // A fresh object for each row keeps the other fields at their defaults, which the capsule
        // rows count on.
        GameObject& o = object("Data");
        Component& component = o.add_component(*type);
        const FieldInfo* field = type->find_field(c.field);
        ASSERT_NE(field, nullptr) << c.type << "." << c.field;
        ConvertContext cx{&engine.entities()};
        // set returns the error as text, and an empty text means the value was converted and
        // stored.
        EXPECT_EQ(field->set(&component, c.value, cx), "") << c.type << "." << c.field;
        EXPECT_TRUE(c.applied(component)) << c.type << "." << c.field;
        world.destroy_immediate(o);
    }
}

TEST_F(Registration, TheEnginesServiceStepsWithTheFrameLoop) {
    Engine engine60;  // the default frame time, 1/60 s, against 0.02 s physics steps
    GameObject& o = engine60.world().create_object("Ball");
    o.add_component<SphereCollider>();
    o.add_component<Rigidbody>();
    PhysicsWorld* physics60 = engine60.find_service<PhysicsWorld>();
    ASSERT_NE(physics60, nullptr) << "enabling a collider creates the service";
    EXPECT_EQ(physics60->collider_count(), 1u);
    EXPECT_EQ(physics60->body_count(), 1u);
    // 60 frames of 1/60 s make one second, which holds 50 steps of 0.02 s. Steps follow the
    // elapsed time, so some frames run no step at all.
    engine60.run_frames(60);
    EXPECT_EQ(physics60->step_count(), 50u);
    engine60.clock().set_time_scale(0);
    const Vec3 before = o.position();
    engine60.run_frames(30);
    EXPECT_EQ(physics60->step_count(), 50u) << "time scale 0 stops physics";
    EXPECT_EQ(o.position(), before);
    // Both counts must drop at once, with no further frame or step.
    engine60.world().destroy_immediate(o);
    EXPECT_EQ(physics60->collider_count(), 0u);
    EXPECT_EQ(physics60->body_count(), 0u);
}

}  // namespace
}  // namespace vexo::testing
