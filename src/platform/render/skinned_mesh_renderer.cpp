/*
 * Registers the skinned renderer's type name and adds no fields here.
 */
#include "platform/render/skinned_mesh_renderer.h"

namespace vexo {

void SkinnedMeshRenderer::describe(TypeBuilder<SkinnedMeshRenderer>& t) {
    t.name("SkinnedMeshRenderer");
}

}  // namespace vexo
