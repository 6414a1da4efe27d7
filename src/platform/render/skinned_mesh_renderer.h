#pragma once

#include "platform/render/renderer.h"

namespace vexo {

// A renderer of a mesh deformed by a skeleton (characters).
class SkinnedMeshRenderer : public Reflected<SkinnedMeshRenderer, Renderer> {
  public:
    static void describe(TypeBuilder<SkinnedMeshRenderer>& t);
};

}  // namespace vexo
