/*
 * Registers the renderer's name, its data fields and set_enabled with the type builder, under the
 * names by which reflection reaches them.
 */
#include "platform/render/renderer.h"

namespace vexo {

void Renderer::describe(TypeBuilder<Renderer>& t) {
    t.name("Renderer")
        .field("materials", &Renderer::materials)
        .field("shape", &Renderer::shape)
        .field("size", &Renderer::size)
        .field("offset", &Renderer::offset)
        .field("model", &Renderer::model)
        .field("striped", &Renderer::striped)
        .method("set_enabled", &Renderer::set_enabled);
}

}  // namespace vexo
