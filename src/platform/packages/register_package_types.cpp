#include "platform/packages/register_package_types.h"

#include "platform/packages/traffic_manager.h"
#include "platform/packages/vehicle_follow_camera.h"

namespace vexo {

void register_package_types() {
    TypeRegistry& registry = TypeRegistry::global();
    registry.add<TrafficManager>();
    registry.add<VehicleFollowCamera>();
}

}  // namespace vexo
