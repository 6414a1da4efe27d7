#include "platform/window/ui/canvas_view.h"

#include <algorithm>

#include "platform/ui/rect_transform.h"

namespace vexo::window::ui {

CanvasView CanvasView::fit(int width, int height) {
    constexpr float kWidth = RectTransform::kReferenceWidth;
    constexpr float kHeight = RectTransform::kReferenceHeight;
    CanvasView view;
    // A window with no area still gets a usable (tiny) mapping, never a division by zero.
    const float w = float(std::max(width, 1)), h = float(std::max(height, 1));
    view.scale = std::min(w / kWidth, h / kHeight);
    view.offset_x = (w - kWidth * view.scale) / 2;
    view.offset_y = (h - kHeight * view.scale) / 2;
    return view;
}

}  // namespace vexo::window::ui
