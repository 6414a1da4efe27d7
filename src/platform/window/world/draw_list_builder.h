#pragma once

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
class DrawListBuilder {
  public:
    void build(Engine& engine, float aspect, DrawList& out);

  private:
    void visit(const GameObject& object, Vec3 parent_position, Quat parent_rotation);
    void add_renderer(const GameObject& object, const Renderer& renderer, Vec3 position,
                      Quat rotation);

    DrawList* out_ = nullptr;
    double time_ = 0;
    const Camera* camera_ = nullptr;
    Vec3 camera_position_;
    Quat camera_rotation_;
};

}  // namespace vexo::window::world
