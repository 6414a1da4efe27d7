/*
 * Adds the power, tank, camera and effect timer components to the global type registry.
 */
#include "gameplay/powers/register_power_types.h"

#include "gameplay/powers/camera_controls.h"
#include "gameplay/powers/effect_timers.h"
#include "gameplay/powers/power_handler.h"
#include "gameplay/powers/tank_controller.h"
#include "platform/physics/register_physics_types.h"

namespace vexo {

void register_power_types() {
    // Brings in the physics types first, so callers of this function need not register them
    // separately.
    register_physics_types();
    TypeRegistry& registry = TypeRegistry::global();
    registry.add<my_Power_Handler>();
    registry.add<Tank_Controller>();
    registry.add<CameraCustomControl>();
    registry.add<my_Camera_Shake>();
    registry.add<Off_TransformButtons>();
    registry.add<off_Particals>();
    registry.add<my_Off>();
    registry.add<my_Reset>();
}

}  // namespace vexo
