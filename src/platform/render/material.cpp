/*
 * Lists the material's texture, offset and colour for scene data, and makes the texture setter
 * callable by name.
 */
#include "platform/render/material.h"

namespace vexo {

void Material::describe(TypeBuilder<Material>& t) {
    t.name("Material")
        .field("main_texture", &Material::main_texture)
        .field("main_texture_offset", &Material::main_texture_offset)
        .field("color", &Material::color)
        .method("set_main_texture", &Material::set_main_texture);
}

}  // namespace vexo
