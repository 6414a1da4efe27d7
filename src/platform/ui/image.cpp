/*
 * Publishes Image to the type system by name, with setters beside the fields so that bindings can
 * change fill and sprite.
 */
#include "platform/ui/image.h"

namespace vexo {

void Image::describe(TypeBuilder<Image>& t) {
    t.name("Image")
        .field("sprite", &Image::sprite)
        .field("fill_amount", &Image::fill_amount)
        .field("fill_direction", &Image::fill_direction)
        .field("color", &Image::color)
        .method("set_fill_amount", &Image::set_fill_amount)
        .method("set_sprite", &Image::set_sprite);
}

}  // namespace vexo
