#include "platform/packages/traffic_manager.h"

#include "platform/engine/engine.h"

namespace vexo {

void TrafficManager::describe(TypeBuilder<TrafficManager>& t) { t.name("TrafficManager"); }

TrafficManager* TrafficManager::find(Engine& engine) {
    return engine.world().find_object_of_type<TrafficManager>();
}

}  // namespace vexo
