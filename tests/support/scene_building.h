#pragma once

#include <functional>
#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"

namespace vexo::testing {

// Adds a behaviour whose scene-data fields `fill` sets before any of its hooks run, as
// loading a scene file does.
template <class T>
T& make_behaviour(World& world, const std::string& name,
                  const std::function<void(T&, GameObject&)>& fill = {},
                  GameObject* parent = nullptr) {
    GameObject& o = world.create_unborn(name, parent);
    T& behaviour = o.add_component<T>();
    if (fill)
        fill(behaviour, o);
    world.bring_to_life(o);
    return behaviour;
}

inline GameObject& make_object(World& world, const std::string& name, GameObject* parent = nullptr,
                               bool active = true) {
    GameObject& o = world.create_object(name, parent);
    o.set_active(active);
    return o;
}

}  // namespace vexo::testing
