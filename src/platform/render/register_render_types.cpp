/*
 * Adds the render and audio components to the one global type registry. A new component type needs
 * its own line here; records such as AnimatorState or ModelPart have none, being data held inside
 * a component.
 */
#include "platform/render/register_render_types.h"

#include "platform/render/animator.h"
#include "platform/render/audio_source.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/model.h"
#include "platform/render/renderer.h"
#include "platform/render/skinned_mesh_renderer.h"

namespace vexo {

void register_render_types() {
    TypeRegistry& registry = TypeRegistry::global();
    registry.add<AudioSource>();
    registry.add<Animator>();
    registry.add<Material>();
    registry.add<Model>();
    registry.add<Camera>();
    registry.add<Renderer>();
    registry.add<MeshRenderer>();
    registry.add<SkinnedMeshRenderer>();
}

}  // namespace vexo
