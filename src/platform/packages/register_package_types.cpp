/*
 * Adds the packages' component types to the one global TypeRegistry. MovementSettings and
 * CameraState are absent because they are plain records, not components, and describe themselves
 * through their own record() functions.
 */
#include "platform/packages/register_package_types.h"

#include "platform/packages/car_controller.h"
#include "platform/packages/flight_controller.h"
#include "platform/packages/mesh_exploder.h"
#include "platform/packages/third_person.h"
#include "platform/packages/touch_controls.h"
#include "platform/packages/traffic_manager.h"
#include "platform/packages/traffic_vehicle.h"
#include "platform/packages/vehicle_follow_camera.h"

namespace vexo {

void register_package_types() {
    // A new package component needs its own add line here to be registered by this function.
    TypeRegistry& registry = TypeRegistry::global();
    registry.add<TrafficManager>();
    registry.add<TrafficVehicle>();
    registry.add<VehicleFollowCamera>();
    registry.add<MeshExploder>();
    registry.add<TimedDestroy>();
    registry.add<TouchAxis>();
    registry.add<TouchButton>();
    registry.add<TouchJoystick>();
    registry.add<ThirdPersonController>();
    registry.add<ThirdPersonCamera>();
    registry.add<CarController>();
    registry.add<FlightController>();
}

}  // namespace vexo
