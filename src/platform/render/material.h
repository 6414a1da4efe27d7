#pragma once

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace vexo {

// How a surface looks. Lives on an asset object and is shared by every renderer that
// references it, so changing it changes them all (a scrolling conveyor texture, a tint).
class Material : public Reflected<Material> {
  public:
    static void describe(TypeBuilder<Material>& t);

    std::string main_texture;
    Vec3 main_texture_offset;  // x, y in texture space; z unused
    Vec3 color = Vec3::one();  // r, g, b in 0..1

    void set_main_texture(std::string name) { main_texture = std::move(name); }
};

}  // namespace vexo
