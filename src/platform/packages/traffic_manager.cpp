#include "platform/packages/traffic_manager.h"

#include <fmt/format.h>

#include "platform/engine/engine.h"
#include "platform/packages/traffic_vehicle.h"

namespace vexo {

void TrafficManager::describe(TypeBuilder<TrafficManager>& t) {
    t.name("TrafficManager")
        .field("vehicles", &TrafficManager::vehicles)
        .field("respawn_delay", &TrafficManager::respawn_delay)
        .method("remove_vehicle", &TrafficManager::remove_vehicle);
}

TrafficManager* TrafficManager::find(Engine& engine) {
    return engine.world().find_object_of_type<TrafficManager>();
}

TrafficManager& TrafficManager::instance(Engine& engine) {
    // Inactive and not yet born managers count too: a scene still being loaded must not
    // end up with two.
    if (auto* existing = engine.world().find_object_of_type<TrafficManager>(true))
        return *existing;
    return engine.world().create_object("TrafficManager").add_component<TrafficManager>();
}

TrafficVehicle* TrafficManager::vehicle(int index) const {
    if (index < 0 || index >= int(vehicles.size()))
        return nullptr;
    return vehicles[size_t(index)].get();
}

int TrafficManager::register_vehicle(TrafficVehicle& vehicle) {
    // Scene data may list the vehicle in `vehicles` already; that place is its index.
    for (size_t i = 0; i < vehicles.size(); ++i)
        if (vehicles[i].get() == &vehicle && (vehicle.index < 0 || vehicle.index == int(i))) {
            vehicle.index = int(i);
            return vehicle.index;
        }
    // Scene data is checked against the limit; an index set by code past it takes the next
    // free place instead of growing the list to it.
    int wanted = vehicle.index < kMostVehicles ? vehicle.index : -1;
    if (wanted >= 0) {
        if (wanted >= int(vehicles.size()))
            vehicles.resize(size_t(wanted) + 1);
        TrafficVehicle* holder = vehicles[size_t(wanted)].get();
        if (!holder || holder == &vehicle) {
            vehicles[size_t(wanted)] = Ref<TrafficVehicle>(vehicle);
            return wanted;
        }
        engine().diagnostics().warn(fmt::format("{}: traffic index {} is taken; using {}",
                                                vehicle.game_object().path(), wanted,
                                                vehicles.size()));
    }
    vehicles.emplace_back(vehicle);
    vehicle.index = int(vehicles.size()) - 1;
    return vehicle.index;
}

void TrafficManager::unregister_vehicle(const TrafficVehicle& vehicle) {
    if (vehicle.index >= 0 && vehicle.index < int(vehicles.size()) &&
        vehicles[size_t(vehicle.index)].get() == &vehicle)
        vehicles[size_t(vehicle.index)] = Ref<TrafficVehicle>();
}

void TrafficManager::remove_vehicle(int index) {
    TrafficVehicle* car = vehicle(index);
    if (!car || car->removed_)
        return;
    car->take_out();
    if (respawn_delay > 0) {
        Ref<TrafficVehicle> ref(car);
        start_routine(respawn_delay, [ref] {
            if (TrafficVehicle* back = ref.get())
                back->bring_back();
        });
    }
}

}  // namespace vexo
