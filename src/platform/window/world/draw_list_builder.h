#pragma once

#include <cstdint>
#include <unordered_map>

#include "platform/window/world/draw_list.h"

namespace vexo {
class Engine;
class GameObject;
class Renderer;
class Camera;
}  // namespace vexo

namespace vexo::window::world {

// Fills a DrawList from the engine's loaded scenes: every drawn renderer of every active
// object, as its model's parts or its shape, and the view of the shown camera (the
// highest depth among enabled cameras on active objects; a default view over the city
// when there is none). Reads the engine only.
//
// It remembers where each modelled object was at the last build, so that one the game
// moves by placing it (an enemy closing in) is seen walking too.
class DrawListBuilder {
  public:
    void build(Engine& engine, float aspect, DrawList& out);

  private:
    struct Tracked {
        Vec3 position;
        double time = 0;
        float speed = 0;
        uint64_t seen = 0;  // the build that saw it last
    };

    void visit(const GameObject& object, Vec3 parent_position, Quat parent_rotation);
    void add_renderer(const GameObject& object, const Renderer& renderer, Vec3 position,
                      Quat rotation);
    float ground_speed(const GameObject& object, Vec3 position);

    DrawList* out_ = nullptr;
    double time_ = 0;
    uint64_t builds_ = 0;
    const Camera* camera_ = nullptr;
    Vec3 camera_position_;
    Quat camera_rotation_;
    std::unordered_map<uint64_t, Tracked> tracked_;  // by the object's handle
};

}  // namespace vexo::window::world
