#pragma once

#include <array>
#include <memory>
#include <string>

#include "platform/window/core/shader.h"
#include "platform/window/world/draw_list.h"
#include "platform/window/world/draw_list_builder.h"
#include "platform/window/world/world_look.h"
#include "platform/window/world/world_renderer.h"

namespace vexo::window::world {

// The GL backend of the 3D view: one vertex array per primitive with its mesh and an
// instance buffer, one instanced draw call per primitive that has instances this frame.
class GlWorldRenderer final : public WorldRenderer {
  public:
    static std::unique_ptr<GlWorldRenderer> create(std::string& error);
    ~GlWorldRenderer() override;

    void draw(Engine& engine, int width, int height) override;
    const WorldDrawStats& stats() const override { return stats_; }
    // The list of the last frame drawn, for tests and tools.
    const DrawList& last_draw_list() const { return list_; }

    // Draws a list built elsewhere.
    void draw_list(const DrawList& list, int width, int height);

  private:
    GlWorldRenderer() = default;
    struct PrimitiveMesh {
        unsigned vertex_array = 0;
        unsigned vertex_buffer = 0;
        unsigned index_buffer = 0;
        unsigned instance_buffer = 0;
        int index_count = 0;
        size_t instance_capacity = 0;  // instances the buffer holds
    };
    void upload_meshes();

    ShaderProgram program_;
    std::array<PrimitiveMesh, kShapeKindCount> meshes_{};
    DrawListBuilder builder_;
    DrawList list_;
    WorldLook look_;
    WorldDrawStats stats_;
};

}  // namespace vexo::window::world
