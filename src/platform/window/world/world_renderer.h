#pragma once

#include <memory>
#include <string>

namespace vexo {
class Engine;
}

namespace vexo::window {

struct WorldDrawStats {
    int draw_calls = 0;  // GL draw calls of the last frame
    int instances = 0;   // shapes drawn (each instance of an instanced call counts)
};

// Draws the 3D view of the engine's loaded scenes from the active camera: every drawn
// renderer's shape in its material's colour, lit by one directional light and ambient
// light, with distance fog into the sky colour. Reads the engine's state only.
class WorldRenderer {
  public:
    // Needs a current GL 3.3 context. Null with `error` when the shaders do not build.
    static std::unique_ptr<WorldRenderer> create(std::string& error);
    virtual ~WorldRenderer() = default;

    // Draws into the current framebuffer, viewport (0, 0, width, height), clearing it.
    virtual void draw(Engine& engine, int width, int height) = 0;
    virtual const WorldDrawStats& stats() const = 0;
};

}  // namespace vexo::window
