#include "platform/render/renderer.h"

namespace vexo {

void Renderer::describe(TypeBuilder<Renderer>& t) {
    t.name("Renderer")
        .field("materials", &Renderer::materials)
        .method("set_enabled", &Renderer::set_enabled);
}

}  // namespace vexo
