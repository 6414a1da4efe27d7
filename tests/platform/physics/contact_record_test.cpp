#include <cstdint>
#include <cstring>
#include <string>

#include "physics_test_support.h"

namespace vexo::testing {
namespace {

// Folds bytes into a 64-bit FNV-1a digest: a float counts by its exact bits.
class Digest {
  public:
    void add(const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i)
            value_ = (value_ ^ bytes[i]) * 0x100000001b3ull;
    }
    void add(float v) { add(&v, sizeof v); }
    void add(Vec3 v) {
        add(v.x);
        add(v.y);
        add(v.z);
    }
    void add(Quat q) {
        add(q.x);
        add(q.y);
        add(q.z);
        add(q.w);
    }
    void add(const std::string& s) { add(s.data(), s.size()); }
    void add(uint64_t v) { add(&v, sizeof v); }
    uint64_t value() const { return value_; }

  private:
    uint64_t value_ = 0xcbf29ce484222325ull;
};

// Puts every hook it receives, with all of the contact, into the scene's digest.
class ContactRecorder : public Reflected<ContactRecorder> {
  public:
    static void describe(TypeBuilder<ContactRecorder>& t) { t.name("PhysicsTestContactRecorder"); }

    void on_collision_enter(const Contact& c) override { record("collision", c); }
    void on_trigger_enter(const Contact& c) override { record("trigger", c); }

    Digest* digest = nullptr;
    uint64_t* hooks = nullptr;

  private:
    void record(const char* kind, const Contact& c) {
        ++*hooks;
        digest->add(game_object().name());
        digest->add(std::string(kind));
        GameObject* other = c.other.get();
        digest->add(other ? other->name() : std::string("?"));
        digest->add(c.normal);
        digest->add(c.point);
        digest->add(c.relative_velocity);
    }
};

struct Record {
    uint64_t digest = 0;
    uint64_t hooks = 0;
    uint64_t touching_pair_steps = 0;  // touching pairs summed over the steps
};

// A crowded scene that uses every path of the step: bodies of three shapes on three
// layers (two of which never meet), small and huge static colliders, triggers, kinematic
// bodies driven along, a collider on a child of a body, static colliders that move, come
// and go (enough to have the static grid rebuilt), and bodies switched off and on.
Record play_busy_scene() {
    PhysicsScene t;
    Digest digest;
    uint64_t hooks = 0;
    Lcg rng(2024);
    t.physics.set_layers_collide(1, 2, false);
    auto recorded = [&](GameObject& o) {
        auto& r = o.add_component<ContactRecorder>();
        r.digest = &digest;
        r.hooks = &hooks;
        return &o;
    };
    recorded(t.ground("Ground", 60));
    std::vector<GameObject*> statics;
    for (int i = 0; i < 120; ++i) {
        GameObject& o = t.object(numbered("Static", size_t(i)),
                                 {rng.uniform(-50, 50), rng.uniform(0, 2), rng.uniform(-50, 50)});
        o.set_rotation(Quat::euler(0, rng.uniform(0, 90), 0));
        o.set_layer(rng.below(3));
        const float scale = i % 20 == 0 ? 12.0f : 1.0f;
        if (i % 3 == 0)
            t.sphere(o, rng.uniform(0.5f, 2) * scale);
        else
            t.box(o, Vec3(rng.uniform(1, 4), rng.uniform(1, 3), rng.uniform(1, 4)) * scale);
        o.get_component<Collider>()->is_trigger = i % 9 == 0;
        statics.push_back(recorded(o));
    }
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < 260; ++i) {
        GameObject& o = t.object(numbered("Body", size_t(i)),
                                 {rng.uniform(-45, 45), rng.uniform(1, 8), rng.uniform(-45, 45)});
        o.set_rotation(Quat::euler(rng.uniform(0, 360), rng.uniform(0, 360), 0));
        o.set_layer(rng.below(3));
        const float scale = i % 29 == 0 ? 5.0f : 1.0f;  // a few on coarser levels
        switch (i % 3) {
            case 0:
                t.sphere(o, rng.uniform(0.2f, 1) * scale);
                break;
            case 1:
                t.box(o, Vec3(rng.uniform(0.3f, 2), rng.uniform(0.3f, 2), rng.uniform(0.3f, 2)) *
                             scale);
                break;
            default:
                t.capsule(o, rng.uniform(0.2f, 0.6f) * scale, rng.uniform(1, 3) * scale, i % 2 * 2);
                break;
        }
        o.get_component<Collider>()->is_trigger = i % 17 == 0;
        Rigidbody& rb = i % 11 == 0 ? t.kinematic(o) : t.body(o);
        rb.mass = 1 + float(i % 4);
        rb.velocity = {rng.uniform(-8, 8), 0, rng.uniform(-8, 8)};
        if (i % 13 == 0) {
            GameObject& arm = t.object(numbered("Arm", size_t(i)), {1.5f, 0, 0}, &o);
            t.box(arm, {2, 0.3f, 0.3f});
            recorded(arm);
        }
        bodies.push_back(&rb);
        recorded(o);
    }

    Record record;
    for (int s = 0; s < 240; ++s) {
        for (size_t i = 0; i < bodies.size(); i += 11)
            if (bodies[i]->is_kinematic)
                bodies[i]->move_position(bodies[i]->position() +
                                         Vec3(std::sin(float(s) * 0.05f), 0, 0.1f));
        if (s % 40 == 10)
            for (size_t i = size_t(s) % 7; i < statics.size(); i += 5)
                statics[i]->set_position(statics[i]->position() + Vec3(rng.uniform(-2, 2), 0, 0));
        if (s == 60)
            for (size_t i = 2; i < statics.size(); i += 9)
                statics[i]->set_active(false);
        if (s == 120)
            for (size_t i = 2; i < statics.size(); i += 9)
                statics[i]->set_active(true);
        if (s % 50 == 25)
            for (size_t i = size_t(s) % 5; i < bodies.size(); i += 23)
                bodies[i]->set_enabled(!bodies[i]->enabled());
        t.step();
        record.touching_pair_steps += t.physics.touching_pair_count();
        for (Rigidbody* rb : bodies) {
            digest.add(rb->position());
            digest.add(rb->rotation());
            digest.add(rb->velocity);
        }
    }
    record.digest = digest.value();
    record.hooks = hooks;
    return record;
}

// Every contact of the busy scene, in the order the hooks received them, and every
// body's state after every step, down to the last bit: a change to how the step finds or
// orders its pairs must leave all of it as it was. The figures were recorded from the
// physics before the broad phase was reworked for speed (and again once world poses kept
// what was set and unit rotations skipped their square root: the motion differs in its
// last bits since); a deliberate change of the physics' results records them anew.
TEST(ContactRecord, ABusySceneGivesTheRecordedContactsAndMotion) {
    const Record record = play_busy_scene();
    EXPECT_GT(record.hooks, 1000u) << "the scene should be busy";
    EXPECT_EQ(record.hooks, 2635u);
    EXPECT_EQ(record.touching_pair_steps, 54992u);
    EXPECT_EQ(record.digest, 10830276035172107599u) << std::hex << record.digest;
}

}  // namespace
}  // namespace vexo::testing
