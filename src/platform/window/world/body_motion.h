#pragma once

#include "platform/render/model.h"
#include "platform/window/world/mat4.h"

namespace vexo {
class GameObject;
}

namespace vexo::window::world {

// The movement the view adds to an object's look, derived from what the object is doing
// (its animator's state and how far into it, its body's speed) and game time. Nothing of
// it is written back: the game's objects stay as they are.
struct BodyMotion {
    Mat4 body;             // on the whole look, in the object's own space (hop, fall, spin)
    float walk = 0;        // 0..1: how far the limbs swing
    float walk_phase = 0;  // radians into the stride
    float arms_up = 0;     // 0..1: arms raised forward (shooting, a power)
    float time = 0;        // game seconds, for spinning and pulsing parts
};

// `tracked_speed`: how fast the object moved over the ground since the last frame drawn
// (m/s), for objects that game code moves by placing them rather than through a body.
BodyMotion body_motion(const GameObject& object, double game_time, float tracked_speed = 0);

// The movement of one part of a model, about its centre in the model's axes (before its
// own rotation and size): limbs turn about their top end, spinning parts about the
// vertical.
Mat4 part_motion(const ModelPart& part, const BodyMotion& body);

// How a camera under a playing animator (a cut-scene's) moves from its placed pose:
// it glides forward and pans slowly, so the scene is seen moving.
void cut_scene_camera_motion(const GameObject& camera, Vec3& eye, Quat& rotation);

}  // namespace vexo::window::world
