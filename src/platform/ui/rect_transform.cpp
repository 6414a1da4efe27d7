/*
 * Describes the rectangle's fields for reflection and tests points against it.
 */
#include "platform/ui/rect_transform.h"

namespace vexo {

void RectTransform::describe(TypeBuilder<RectTransform>& t) {
    t.name("RectTransform")
        .field("x", &RectTransform::x)
        .field("y", &RectTransform::y)
        .field("width", &RectTransform::width)
        .field("height", &RectTransform::height);
}

bool RectTransform::contains(float px, float py) const {
    // With x 100 and width 50, px 100 is inside and px 150 is outside.
    return px >= x && px < x + width && py >= y && py < y + height;
}

}  // namespace vexo
