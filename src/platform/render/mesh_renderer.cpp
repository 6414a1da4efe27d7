/*
 * Gives the type its name and lists no fields itself.
 */
#include "platform/render/mesh_renderer.h"

namespace vexo {

void MeshRenderer::describe(TypeBuilder<MeshRenderer>& t) {
    t.name("MeshRenderer");
}

}  // namespace vexo
