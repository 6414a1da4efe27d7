/*
 * Runs two independent camera behaviours. CameraCustomControl checks for look input in each late
 * update: idle time runs a countdown that ends by locking the camera, and input unlocks it, with
 * the controller's rotation flags switched to match. my_Camera_Shake starts a step on enable that
 * toggles an object and schedules itself again, until disabling cancels it.
 */
#include "gameplay/powers/camera_controls.h"

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/packages/third_person.h"

namespace vexo {

namespace {
constexpr float kLockDelay = 2;          // idle seconds after an unlock before the next lock
constexpr int kShakeMinMemoryMb = 3072;  // at or below this the shake is skipped
// Frame times summed in floats drift by a few millionths of a second over two seconds;
// without this slack the lock would slip one frame past the idle time.
constexpr float kTimeSlack = 1e-4f;
}  // namespace

// ---- CameraCustomControl --------------------------------------------------------------

void CameraCustomControl::describe(TypeBuilder<CameraCustomControl>& t) {
    t.name("CameraCustomControl")
        .field("vCam", &CameraCustomControl::vCam)
        .field("Playercontrol", &CameraCustomControl::Playercontrol)
        .field("DelayLock", &CameraCustomControl::DelayLock)
        .field("isTPSRobot", &CameraCustomControl::isTPSRobot);
}

bool CameraCustomControl::look_input() const {
    const Input& input = engine().input();
    if (input.axis("Mouse X") != 0 || input.axis("Mouse Y") != 0)
        return true;
    return isTPSRobot && (input.axis("RT") != 0 || input.axis("LT") != 0);
}

void CameraCustomControl::rotate_with_camera(bool on) {
    if (ThirdPersonController* control = Playercontrol.get()) {
        control->strafe_movement.rotate_with_camera = on;
        control->free_movement.rotate_with_camera = on;
    }
}

void CameraCustomControl::late_update() {
    ThirdPersonCamera* camera = vCam.get();
    if (!look_input()) {
        // Returning while locked keeps the countdown from running further down and the lock from
        // being set again every idle frame.
        if (!camera || camera->locked)
            return;
        // DelayLock is itself the countdown, so its starting value is used up. From 2, with frames
        // of 0.5 s, the fourth idle frame locks the camera.
        DelayLock -= engine().clock().delta_time();
        if (DelayLock <= kTimeSlack) {
            camera->set_locked(true);
            rotate_with_camera(false);
        }
        return;
    }
    rotate_with_camera(true);
    if (camera && camera->locked) {
        camera->set_locked(false);
        // Without this refill the countdown would still be spent, and the next idle frame would
        // lock the camera again.
        DelayLock = kLockDelay;
    }
}

// ---- my_Camera_Shake ------------------------------------------------------------------

void my_Camera_Shake::describe(TypeBuilder<my_Camera_Shake>& t) {
    t.name("my_Camera_Shake")
        .field("shake", &my_Camera_Shake::shake)
        .field("timer", &my_Camera_Shake::timer)
        .field("ShakeR", &my_Camera_Shake::ShakeR)
        .method("Shake_Step", &my_Camera_Shake::Shake_Step);
}

void my_Camera_Shake::on_enable() {
    // Must come before Shake_Step, which tests it: the initial 0 would count as too little memory
    // and no chain would start.
    RAM = engine().device().memory_mb();
    Shake_Step();
}

void my_Camera_Shake::Shake_Step() {
    if (RAM <= kShakeMinMemoryMb)
        return;
    if (GameObject* effect = ShakeR.get())
        effect->set_active(shake);
    shake = !shake;
    // Multiplying by the frame time makes timer a count of frames: 3 at 0.02 s a frame waits 0.06
    // s.
    invoke("Shake_Step", timer * engine().clock().delta_time());
}

void my_Camera_Shake::on_disable() {
    if (GameObject* effect = ShakeR.get())
        effect->set_active(false);
    // The next enable therefore begins with the object off and turns it on at the second step.
    shake = false;
    cancel_invoke();
}

}  // namespace vexo
