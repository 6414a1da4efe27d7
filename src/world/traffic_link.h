#pragma once

// The traffic-vehicle operations the hit handlers share: wreck, removal by list index.

#include "platform/engine/game_object.h"
#include "platform/packages/traffic_manager.h"
#include "platform/packages/traffic_vehicle.h"

namespace vexo::traffic {

using Vehicle = TrafficVehicle;

inline Vehicle* vehicle_of(const GameObject& object) {
    return object.get_component<Vehicle>();
}
inline void drop_wreck(Vehicle& vehicle) {
    vehicle.dead_body();
}
inline int list_index(const Vehicle& vehicle) {
    return vehicle.index;
}
inline TrafficManager* manager_of(const Vehicle& vehicle) {
    return vehicle.manager.get();
}
inline void remove(TrafficManager* manager, int index) {
    if (manager)
        manager->remove_vehicle(index);
}

}  // namespace vexo::traffic
