#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

namespace vexo::testing {

// Writes every contact and trigger hook it receives into a journal, as
// "<object>.collision(<other>)" or "<object>.trigger(<other>)", keeps the contacts, and
// can react the way game handlers do: destroy or deactivate the other side or itself.
class ContactLog : public Reflected<ContactLog> {
  public:
    enum class Reaction { None, DestroyOther, DestroyOtherNow, DeactivateOther, DeactivateSelf };

    static void describe(TypeBuilder<ContactLog>& t) { t.name("PhysicsTestContactLog"); }

    void on_collision_enter(const Contact& c) override { record("collision", c); }
    void on_trigger_enter(const Contact& c) override { record("trigger", c); }

    std::vector<std::string>* journal = nullptr;
    std::vector<Contact> contacts;
    Reaction reaction = Reaction::None;

  private:
    void record(const char* kind, const Contact& c) {
        GameObject* other = c.other.get();
        journal->push_back(game_object().name() + "." + kind + "(" +
                           (other ? other->name() : std::string("?")) + ")");
        contacts.push_back(c);
        World& world = engine().world();
        switch (reaction) {
            case Reaction::None:
                break;
            case Reaction::DestroyOther:
                world.destroy(*other);
                break;
            case Reaction::DestroyOtherNow:
                world.destroy_immediate(*other);
                break;
            case Reaction::DeactivateOther:
                other->set_active(false);
                break;
            case Reaction::DeactivateSelf:
                game_object().set_active(false);
                break;
        }
    }
};

// An engine whose frames last exactly one physics step, so frames and steps count alike,
// with helpers to build scenes in a line each.
class PhysicsScene {
  public:
    static constexpr double kFrameTime = 0.02;  // the engine's fixed step, exactly
    static constexpr float kStep = float(kFrameTime);
    static constexpr float kGravity = 9.81f;

    Engine engine{EngineOptions{1, kFrameTime}};
    World& world = engine.world();
    PhysicsWorld& physics = engine.service<PhysicsWorld>();
    std::vector<std::string> journal;

    void step(int steps = 1) { engine.run_frames(uint64_t(steps)); }

    GameObject& object(const std::string& name, Vec3 position = {}, GameObject* parent = nullptr) {
        GameObject& o = world.create_object(name, parent);
        o.set_position(position);
        return o;
    }
    SphereCollider& sphere(GameObject& o, float radius = 0.5f) {
        auto& c = o.add_component<SphereCollider>();
        c.radius = radius;
        return c;
    }
    BoxCollider& box(GameObject& o, Vec3 size = Vec3::one()) {
        auto& c = o.add_component<BoxCollider>();
        c.size = size;
        return c;
    }
    CapsuleCollider& capsule(GameObject& o, float radius, float height, int direction = 1) {
        auto& c = o.add_component<CapsuleCollider>();
        c.radius = radius;
        c.height = height;
        c.direction = direction;
        return c;
    }
    Rigidbody& body(GameObject& o, bool gravity = true) {
        auto& b = o.add_component<Rigidbody>();
        b.use_gravity = gravity;
        return b;
    }
    Rigidbody& kinematic(GameObject& o) {
        auto& b = o.add_component<Rigidbody>();
        b.is_kinematic = true;
        return b;
    }
    ContactLog& log(GameObject& o, ContactLog::Reaction reaction = ContactLog::Reaction::None) {
        auto& l = o.add_component<ContactLog>();
        l.journal = &journal;
        l.reaction = reaction;
        return l;
    }
    // A static slab whose top face is at y = 0.
    GameObject& ground(const std::string& name = "Ground", float half_width = 20) {
        GameObject& g = object(name, {0, -0.5f, 0});
        box(g, {half_width * 2, 1, half_width * 2});
        return g;
    }
};

class PhysicsTest : public ::testing::Test, public PhysicsScene {};

// "Box3": names for the members of a row of objects.
// A small deterministic generator, so that every run builds the same scenes.
class Lcg {
  public:
    explicit Lcg(uint64_t seed) : state_(seed) {}
    float uniform(float lo, float hi) {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return lo + (hi - lo) * float(state_ >> 40) / float(1ull << 24);
    }
    int below(int n) { return int(uniform(0, float(n))) % n; }

  private:
    uint64_t state_;
};

inline std::string numbered(const char* base, size_t n) {
    std::string name = base;
    name += std::to_string(n);
    return name;
}

inline void expect_near(Vec3 actual, Vec3 expected, float tolerance, const std::string& what = {}) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

}  // namespace vexo::testing
