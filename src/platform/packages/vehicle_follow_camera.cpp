/*
 * Places its object behind and above the first active target on each late update, turned to that
 * target's level heading. The target is looked up afresh each time, so activating an earlier entry
 * of the list switches the view at once; while none is active, the object keeps its last pose.
 */
#include "platform/packages/vehicle_follow_camera.h"

#include "platform/engine/game_object.h"

namespace vexo {

void VehicleFollowCamera::describe(TypeBuilder<VehicleFollowCamera>& t) {
    t.name("VehicleFollowCamera")
        .field("targets", &VehicleFollowCamera::targets)
        .field("distance", &VehicleFollowCamera::distance)
        .field("height", &VehicleFollowCamera::height)
        .field("pitch", &VehicleFollowCamera::pitch);
}

GameObject* VehicleFollowCamera::current_target() const {
    for (const auto& target : targets)
        if (target && target->active_in_hierarchy())
            return target.get();
    return nullptr;
}

void VehicleFollowCamera::late_update() {
    GameObject* target = current_target();
    if (!target)
        return;
    // Behind the vehicle along its heading, ignoring its own tilt.
    Vec3 heading = target->forward();
    heading.y = 0;
    // A target pointing straight up or down leaves almost no level part to normalize.
    heading = heading.length_squared() > 1e-8f ? heading.normalized() : Vec3::forward();
    Vec3 position = target->position() - heading * distance + Vec3::up() * height;
    float yaw = Quat::look_rotation(heading).euler_degrees().y;
    GameObject& self = game_object();
    self.set_position(position);
    self.set_rotation(Quat::euler(pitch, yaw, 0));
}

}  // namespace vexo
