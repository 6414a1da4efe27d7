#include "platform/window/world/body_motion.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/engine/game_object.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/animator.h"

namespace vexo::window::world {
namespace {

constexpr float kPi = 3.14159265f;

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// An animator that shows a state right now: enabled on an active object, with a state.
const Animator* showing_animator(const GameObject& object) {
    const auto* animator = object.get_component<Animator>();
    if (!animator || !animator->is_active_and_enabled() || animator->current_state().empty())
        return nullptr;
    return animator;
}

float state_length(const Animator& animator) {
    const AnimatorState* state = animator.find_state(animator.current_state());
    return state && state->length > 0 ? state->length : 1.0f;
}

void add_state_motion(const Animator& animator, BodyMotion& m) {
    std::string_view state = animator.current_state();
    const float t = animator.state_time();
    const float progress = clamp01(t / state_length(animator));
    if (state == "Death") {
        // Falls backwards over the first second and stays down.
        float fall = clamp01(t / 1.0f);
        m.body = rotation(Quat::euler(-90 * fall * fall, 0, 0));
    } else if (state == "Jump") {
        m.body = translation({0, 1.8f * std::sin(kPi * progress), 0});
        m.arms_up = 0.6f;
    } else if (animator.get_bool("myJump")) {
        // The body itself is in the air already: only the arms go up.
        m.arms_up = 0.6f;
    } else if (state.starts_with("power_")) {
        // A power: hops and turns with the arms up, stronger in the middle of the state.
        float strength = std::sin(kPi * progress);
        m.body = translation({0, 1.2f * std::fabs(std::sin(3 * kPi * progress)), 0}) *
                 rotation(Quat::euler(0, 720 * progress, 0));
        m.arms_up = strength;
    } else if (state == "Shoot") {
        m.arms_up = 1;
    } else if (state == "Run" || state == "Walk") {
        m.walk = 1;
        m.walk_phase = 2 * kPi * t / state_length(animator);
    }
}

}  // namespace

BodyMotion body_motion(const GameObject& object, double game_time, float tracked_speed) {
    BodyMotion m;
    m.time = float(game_time);
    // Walking shows from the speed over the ground: the body's, or the one seen.
    float speed = tracked_speed;
    if (const auto* body = object.get_component<Rigidbody>(); body && !body->is_kinematic) {
        Vec3 v = body->velocity;
        speed = std::max(speed, std::sqrt(v.x * v.x + v.z * v.z));
    }
    if (speed > 0.3f) {
        m.walk = clamp01(speed / 4);
        m.walk_phase = float(std::fmod(game_time * (3.0 + speed), 2 * kPi));
    }
    if (const Animator* animator = showing_animator(object))
        add_state_motion(*animator, m);
    return m;
}

Mat4 part_motion(const ModelPart& part, const BodyMotion& body) {
    const float swing = std::sin(body.walk_phase) * body.walk;
    float angle = 0;  // about the part's x axis, at its top end
    switch (part.motion) {
        case PartMotion::None:
            return Mat4::identity();
        case PartMotion::LeftLeg:
            angle = 35 * swing;
            break;
        case PartMotion::RightLeg:
            angle = -35 * swing;
            break;
        case PartMotion::LeftArm:
            angle = -30 * swing - 80 * body.arms_up;
            break;
        case PartMotion::RightArm:
            angle = 30 * swing - 80 * body.arms_up;
            break;
        case PartMotion::Spin:
            return rotation(Quat::euler(0, std::fmod(body.time * 120, 360.0f), 0));
        case PartMotion::Rotor:
            return rotation(Quat::euler(0, std::fmod(body.time * 900, 360.0f), 0));
        case PartMotion::Pulse: {
            float s = 1 + 0.2f * std::sin(body.time * 9);
            return scaling({s, s, s});
        }
    }
    // The unit capsule is 2 high, every other primitive 1.
    const float top = part.shape == ShapeKind::Capsule ? part.size.y : part.size.y / 2;
    return translation({0, top, 0}) * rotation(Quat::euler(angle, 0, 0)) *
           translation({0, -top, 0});
}

void cut_scene_camera_motion(const GameObject& camera, Vec3& eye, Quat& rotation) {
    for (const GameObject* o = camera.parent(); o; o = o->parent()) {
        const Animator* animator = showing_animator(*o);
        if (!animator)
            continue;
        const float t = animator->state_time();
        eye += (rotation * Vec3::forward()) * (1.2f * t);
        rotation = (Quat::euler(0, 3 * t, 0) * rotation).normalized();
        return;
    }
}

}  // namespace vexo::window::world
