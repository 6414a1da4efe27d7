#pragma once

#include "platform/render/renderer.h"

namespace vexo {

// A renderer of a static mesh.
class MeshRenderer : public Reflected<MeshRenderer, Renderer> {
  public:
    static void describe(TypeBuilder<MeshRenderer>& t);
};

}  // namespace vexo
