/*
 * Moves a character on fixed steps and places an orbiting camera in late_update. The controller
 * turns the axes into a horizontal move relative to a reference object, turns the character, and
 * then either sets a dynamic body's velocity or integrates the fall and landing itself. Both paths
 * end by updating the grounded flag, which decides whether the next step may jump. The camera
 * keeps its own yaw and pitch, takes them from the look axes or the target's heading, and derives
 * its position from them.
 */
#include "platform/packages/third_person.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace vexo {

namespace {
constexpr float kDegrees = 180.0f / std::numbers::pi_v<float>;

// The heading of a direction about the world's up axis, in degrees (0 = +z, 90 = +x).
float heading_of(Vec3 direction) {
    // x is passed first, unlike the usual atan2(y, x), which makes the angle grow from +z towards
    // +x. A zero vector gives 0, so callers that care test the length beforehand.
    return std::atan2(direction.x, direction.z) * kDegrees;
}

// Drops the vertical part and rescales to length 1. A direction pointing almost straight up or
// down has no heading and gives the zero vector, which callers check for.
Vec3 flat(Vec3 v) {
    v.y = 0;
    return v.length_squared() > 1e-10f ? v.normalized() : Vec3();
}

// The signed smallest turn from `from` to `to`, in degrees.
float delta_angle(float from, float to) {
    // fmod keeps the sign and stays within 360 either way, so one correction is enough. From 350
    // to 10 the difference is -340, which becomes a turn of +20.
    float d = std::fmod(to - from, 360.0f);
    if (d > 180)
        d -= 360;
    if (d < -180)
        d += 360;
    return d;
}
}  // namespace

const RecordInfo& MovementSettings::record() {
    static const RecordInfo info =
        RecordBuilder<MovementSettings>("MovementSettings")
            .field("speed", &MovementSettings::speed)
            .field("rotate_with_camera", &MovementSettings::rotate_with_camera)
            .build();
    return info;
}

std::string MovementSettings::validate(const MovementSettings& s, const ConvertContext&) {
    return s.speed < 0 ? "a movement speed cannot be negative" : std::string();
}

void ThirdPersonController::describe(TypeBuilder<ThirdPersonController>& t) {
    t.name("ThirdPersonController")
        .field("free_movement", &ThirdPersonController::free_movement)
        .field("strafe_movement", &ThirdPersonController::strafe_movement)
        .field("strafe", &ThirdPersonController::strafe)
        .field("use_root_motion", &ThirdPersonController::use_root_motion)
        .field("jump_speed", &ThirdPersonController::jump_speed)
        .field("gravity", &ThirdPersonController::gravity)
        .field("turn_rate", &ThirdPersonController::turn_rate)
        .field("ground_height", &ThirdPersonController::ground_height)
        .field("ground_check", &ThirdPersonController::ground_check)
        .field("ground_layers", &ThirdPersonController::ground_layers)
        .field("camera", &ThirdPersonController::camera)
        .field("horizontal_axis", &ThirdPersonController::horizontal_axis)
        .field("vertical_axis", &ThirdPersonController::vertical_axis)
        .field("jump_axis", &ThirdPersonController::jump_axis)
        .method("jump", &ThirdPersonController::jump)
        .method("set_root_motion", &ThirdPersonController::set_root_motion);
}

// Velocity and any pending jump from before a disable are dropped, and the ground is probed at
// once so that the first step can already jump.
void ThirdPersonController::on_enable() {
    jump_requested_ = false;
    velocity_ = {};
    Vec3 feet = game_object().position();
    grounded_ = feet.y - ground_below(feet, ground_check) <= ground_check;
}

float ThirdPersonController::ground_below(Vec3 feet, float reach) const {
    // The ray starts a little above the feet so that a floor the last step sank into
    // is still found; the character's own colliders hold that point and are passed.
    constexpr float kLift = 0.3f;
    // The plane is a lower limit as well as a fallback: a collider below ground_height loses to it
    // in the max further down.
    float floor = ground_height;
    if (auto* physics = engine().find_service<PhysicsWorld>()) {
        auto hit = physics->raycast(feet + Vec3::up() * kLift, -Vec3::up(), kLift + reach,
                                    uint32_t(ground_layers));
        if (hit && !hit->object->is_descendant_of(game_object()) &&
            hit->object.get() != &game_object())
            floor = std::max(floor, hit->point.y);
    }
    return floor;
}

void ThirdPersonController::turn_towards(Vec3 direction, float dt) {
    if (direction.length_squared() < 1e-10f)
        return;
    GameObject& self = game_object();
    float current = heading_of(self.forward());
    float wanted = heading_of(direction);
    // The turn is limited per step, and the clamp also stops it from overshooting. At 720 degrees
    // per second and a step of 0.02 s it is at most 14.4 degrees, while a remaining 5 degrees is
    // turned exactly.
    float step = turn_rate * dt;
    float d = std::clamp(delta_angle(current, wanted), -step, step);
    Quat heading = Quat::euler(0, current + d, 0);
    // A dynamic body is turned through the body and anything else directly on the object, matching
    // the split that fixed_update makes for movement.
    if (auto* body = get_component<Rigidbody>(); body && body->is_dynamic())
        body->move_rotation(heading);
    else
        self.set_rotation(heading);
}

void ThirdPersonController::fixed_update() {
    GameObject& self = game_object();
    Input& input = engine().input();
    float dt = engine().clock().fixed_delta_time();

    float h = input.axis(horizontal_axis);
    float v = input.axis(vertical_axis);
    // Limits the diagonal: both axes at 1 have length 1.41 and become 0.71 each, so walking
    // diagonally is no faster. Shorter offsets are kept, so half stick gives half speed.
    float stick = std::sqrt(h * h + v * v);
    if (stick > 1) {
        h /= stick;
        v /= stick;
    }
    bool jump_down = input.axis(jump_axis) > 0.5f;
    // Only the change from up to down asks for a jump, so holding the button does not make the
    // character hop on each landing.
    if (jump_down && !jump_was_down_)
        jump_requested_ = true;
    jump_was_down_ = jump_down;

    GameObject* view = camera.get();
    Vec3 ahead = view ? flat(view->forward()) : Vec3::forward();
    // A view looking straight down or up has no flat heading, so the world's forward stands in.
    // Otherwise the move would collapse to zero.
    if (ahead.length_squared() == 0)
        ahead = Vec3::forward();
    Vec3 side = cross(Vec3::up(), ahead);  // right of `ahead`
    Vec3 move = side * h + ahead * v;

    const MovementSettings& mode = current_movement();
    // Without a view object, rotate_with_camera has no effect and the second branch decides.
    // Strafing then keeps the heading, and free movement turns only while there is a move to turn
    // towards.
    if (mode.rotate_with_camera && view)
        turn_towards(ahead, dt);
    else if (!strafe && move.length_squared() > 1e-6f)
        turn_towards(move, dt);

    Vec3 walk = use_root_motion ? Vec3() : move * mode.speed;
    bool jump_now = jump_requested_ && grounded_;
    // Cleared whether or not it was used, so a jump asked for in mid-air is forgotten instead of
    // firing on landing.
    jump_requested_ = false;

    Rigidbody* body = get_component<Rigidbody>();
    if (body && body->is_dynamic()) {
        // The body's own vertical speed is handed back unchanged unless a jump starts. Writing 0
        // here would cancel the fall that the physics has built up.
        float up_speed = jump_now ? jump_speed : body->velocity.y;
        body->set_velocity({walk.x, up_speed, walk.z});
        velocity_ = body->velocity;
        Vec3 feet = self.position();
        // At take-off the feet are still within ground_check of the floor, so the jump itself has
        // to rule out standing. The small velocity margin tolerates a resting body that is not
        // exactly at zero.
        grounded_ = !jump_now && velocity_.y <= 0.01f &&
                    feet.y - ground_below(feet, ground_check) <= ground_check;
        return;
    }

    velocity_.x = walk.x;
    velocity_.z = walk.z;
    // Vertical speed is settled before the position uses it. Standing resets it to 0, so gravity
    // does not pile up and walking off a ledge starts the fall from rest.
    if (jump_now)
        velocity_.y = jump_speed;
    else if (!grounded_)
        velocity_.y -= gravity * dt;
    else
        velocity_.y = 0;

    Vec3 feet = self.position() + velocity_ * dt;
    // Reach far enough below to catch the floor the fall of this step passed through.
    float reach = ground_check + std::max(0.0f, -velocity_.y * dt);
    // The probe starts from the new position, so the extra reach matters in a fall: at 10 m/s and
    // a step of 0.02 s it is 0.2 m on top of ground_check.
    float floor = ground_below(feet, reach);
    // The velocity test lets a jump leave the ground. At 5 m/s and a step of 0.02 s the feet rise
    // only 0.1 m, which is still within the default ground_check and would otherwise be snapped
    // back.
    if (velocity_.y <= 0 && feet.y - floor <= ground_check) {
        feet.y = floor;
        velocity_.y = 0;
        grounded_ = true;
    } else {
        grounded_ = false;
    }
    move_object(self, body, feet);
}

// ---- ThirdPersonCamera ----

const RecordInfo& CameraState::record() {
    static const RecordInfo info = RecordBuilder<CameraState>("CameraState")
                                       .field("name", &CameraState::name)
                                       .field("field_of_view", &CameraState::field_of_view)
                                       .field("height", &CameraState::height)
                                       .field("distance", &CameraState::distance)
                                       .build();
    return info;
}

std::string CameraState::validate(const CameraState& s, const ConvertContext&) {
    // Both ends are excluded: 0 and 180 are rejected. An empty result means the record is
    // accepted.
    if (s.field_of_view <= 0 || s.field_of_view >= 180)
        return "a field of view is between 0 and 180 degrees";
    if (s.distance < 0)
        return "a camera distance cannot be negative";
    return {};
}

void ThirdPersonCamera::describe(TypeBuilder<ThirdPersonCamera>& t) {
    t.name("ThirdPersonCamera")
        .field("target", &ThirdPersonCamera::target)
        .field("states", &ThirdPersonCamera::states)
        .field("locked", &ThirdPersonCamera::locked)
        .field("yaw_rate", &ThirdPersonCamera::yaw_rate)
        .field("pitch_rate", &ThirdPersonCamera::pitch_rate)
        .field("min_pitch", &ThirdPersonCamera::min_pitch)
        .field("max_pitch", &ThirdPersonCamera::max_pitch)
        .field("look_x_axis", &ThirdPersonCamera::look_x_axis)
        .field("look_y_axis", &ThirdPersonCamera::look_y_axis)
        .method("set_state", &ThirdPersonCamera::set_state)
        .method("set_locked", &ThirdPersonCamera::set_locked);
}

bool ThirdPersonCamera::set_state(const std::string& name) {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) {
            // The first match wins when names repeat. An index is stored, not a pointer, so it
            // survives the list being reallocated, but it follows the position and not the name if
            // states are reordered.
            current_ = i;
            return true;
        }
    return false;
}

const CameraState& ThirdPersonCamera::current_state() const {
    // Covers an empty list or one that shrank below the current index. It is static because a
    // reference is returned and has to outlive the call.
    static const CameraState fallback{"Default"};
    return current_ < states.size() ? states[current_] : fallback;
}

void ThirdPersonCamera::on_enable() {
    if (GameObject* t = target.get())
        yaw_ = heading_of(t->forward());
    // The target may still be placed during this frame (a level puts its hero on the
    // spawn point on its first frame), so the heading is taken again before the first view.
    heading_pending_ = true;
    pitch_ = std::clamp(pitch_, min_pitch, max_pitch);
}

void ThirdPersonCamera::late_update() {
    GameObject* t = target.get();
    // Without a target the camera stays where it is, and the pending heading waits until there is
    // one.
    if (!t)
        return;
    float dt = engine().clock().delta_time();
    if (heading_pending_) {
        heading_pending_ = false;
        Vec3 heading = flat(t->forward());
        if (heading.length_squared() > 0)
            yaw_ = heading_of(heading);
    }
    if (locked) {
        // A target facing straight up or down has no heading, so the last yaw is kept instead of
        // jumping to 0.
        Vec3 heading = flat(t->forward());
        if (heading.length_squared() > 0)
            yaw_ = heading_of(heading);
    } else {
        Input& input = engine().input();
        yaw_ += input.axis(look_x_axis) * yaw_rate * dt;
        // Keeps the yaw from growing without limit, where a float would lose precision. The sign
        // is kept, so yaw() may be negative.
        yaw_ = std::fmod(yaw_, 360.0f);
        // Pushing the stick up looks up, which lowers the camera's downward pitch.
        pitch_ -= input.axis(look_y_axis) * pitch_rate * dt;
    }
    // Runs in both modes, so limits changed at run time apply while locked too, where the pitch
    // otherwise keeps its last value.
    pitch_ = std::clamp(pitch_, min_pitch, max_pitch);
    Quat rotation = Quat::euler(pitch_, yaw_, 0);
    const CameraState& s = current_state();
    Vec3 pivot = t->position() + Vec3::up() * s.height;
    GameObject& self = game_object();
    // Steps back from the pivot along the view direction, so the pivot stays centred. Positive
    // pitch looks down and raises the camera: 30 degrees at distance 4 puts it 2 m above the pivot
    // and about 3.46 m behind.
    self.set_position(pivot - rotation * Vec3::forward() * s.distance);
    self.set_rotation(rotation);
}

}  // namespace vexo
