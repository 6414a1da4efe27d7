#pragma once

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace vexo {

class GameObject;

// One way of moving: how fast, and whether the character turns with the camera.
struct MovementSettings {
    float speed = 4;  // m/s at full stick
    bool rotate_with_camera = false;

    static const RecordInfo& record();
    static std::string validate(const MovementSettings& s, const ConvertContext&);
};

// Walks a character by the movement axes, relative to the camera's heading.
//
// Free movement turns the character towards where it walks (or with the camera, when
// that setting's rotate_with_camera is on); strafe movement keeps its heading (or turns
// with the camera) and walks sideways. With use_root_motion the animation moves the
// character, so the axes move nothing and only gravity applies.
//
// Ground: a ray down from just above the feet against the physics colliders of
// `ground_layers`, when there is a physics world; where it finds nothing, the plane at
// `ground_height`. A character with a dynamic Rigidbody is moved by setting its velocity
// and leaves gravity to the physics; without one it moves itself and falls by `gravity`.
class ThirdPersonController : public Reflected<ThirdPersonController> {
  public:
    static void describe(TypeBuilder<ThirdPersonController>& t);

    MovementSettings free_movement;
    MovementSettings strafe_movement{3, true};
    bool strafe = false;
    bool use_root_motion = false;
    float jump_speed = 5;       // m/s upwards at take-off
    float gravity = 20;         // m/s², when it moves itself
    float turn_rate = 720;      // degrees per second
    float ground_height = 0;    // the floor where no collider is found
    float ground_check = 0.1f;  // m below the feet that still count as standing
    int ground_layers = -1;     // bit mask; -1 = every layer
    Ref<GameObject> camera;     // the movement's reference heading; world axes when empty
    std::string horizontal_axis = "Horizontal";
    std::string vertical_axis = "Vertical";
    std::string jump_axis = "Jump";

    bool grounded() const { return grounded_; }
    Vec3 velocity() const { return velocity_; }
    // Jumps at the next step when standing.
    void jump() { jump_requested_ = true; }
    void set_root_motion(bool on) { use_root_motion = on; }
    MovementSettings& current_movement() { return strafe ? strafe_movement : free_movement; }

    void on_enable() override;
    void fixed_update() override;

  private:
    float ground_below(Vec3 feet, float reach) const;
    void turn_towards(Vec3 direction, float dt);

    bool grounded_ = false;
    bool jump_requested_ = false;
    bool jump_was_down_ = false;
    Vec3 velocity_;
};

// A camera state: field of view, and where the camera sits relative to its target.
struct CameraState {
    std::string name;
    float field_of_view = 60;  // degrees
    float height = 1.6f;       // the pivot above the target's origin
    float distance = 4;        // behind the pivot

    static const RecordInfo& record();
    static std::string validate(const CameraState& s, const ConvertContext&);
};

// Orbits its target at the current state's height and distance, turned by the look
// axes ("Mouse X", "Mouse Y" by default, read as turn rates in -1..1). While `locked`
// it ignores the look axes and swings behind the target's heading. The states are read
// every frame, so changing a state's values takes effect at once.
class ThirdPersonCamera : public Reflected<ThirdPersonCamera> {
  public:
    static void describe(TypeBuilder<ThirdPersonCamera>& t);

    Ref<GameObject> target;
    std::vector<CameraState> states{CameraState{"Default"}};
    bool locked = false;
    float yaw_rate = 180;    // degrees per second at full axis
    float pitch_rate = 120;  // degrees per second at full axis
    float min_pitch = -30;
    float max_pitch = 60;
    std::string look_x_axis = "Mouse X";
    std::string look_y_axis = "Mouse Y";

    // Switches to the state named `name`; false (and no change) when there is none.
    bool set_state(const std::string& name);
    const CameraState& current_state() const;
    const std::string& current_state_name() const { return current_state().name; }
    float field_of_view() const { return current_state().field_of_view; }
    float height() const { return current_state().height; }
    float distance() const { return current_state().distance; }
    float yaw() const { return yaw_; }
    float pitch() const { return pitch_; }
    void set_locked(bool on) { locked = on; }

    void on_enable() override;
    void late_update() override;

  private:
    size_t current_ = 0;
    float yaw_ = 0;
    float pitch_ = 10;
    bool heading_pending_ = false;
};

}  // namespace vexo
