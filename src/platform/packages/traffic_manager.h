#pragma once

#include "platform/engine/component.h"
#include "platform/engine/static_ref.h"

namespace vexo {

class Engine;
class GameObject;

// The city traffic system's manager. Vehicles drive their waypoint loops around the
// player it tracks; the game finds the manager in the scene and tells it which object
// is the player.
class TrafficManager : public Reflected<TrafficManager> {
public:
    static void describe(TypeBuilder<TrafficManager>& t);

    // The object the traffic keeps itself around (shared by every manager of the run).
    static inline StaticRef<GameObject> tracked_player;

    // The active manager of the scene, or nullptr.
    static TrafficManager* find(Engine& engine);
};

}  // namespace vexo
