/*
 * Connects the abstract renderer's factory to its OpenGL implementation, handing the error text
 * through.
 */
#include "platform/window/world/world_renderer.h"

#include "platform/window/world/gl_world_renderer.h"

namespace vexo::window {

std::unique_ptr<WorldRenderer> WorldRenderer::create(std::string& error) {
    return world::GlWorldRenderer::create(error);
}

}  // namespace vexo::window
