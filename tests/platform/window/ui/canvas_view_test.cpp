#include "platform/window/ui/canvas_view.h"

#include <gtest/gtest.h>

namespace vexo::window::ui {
namespace {

TEST(CanvasView, FitsTheReferenceCanvasWithItsAspectKept) {
    struct Case {
        int width, height;
        float scale, offset_x, offset_y;
    };
    const Case cases[] = {
        {1920, 1080, 1, 0, 0},
        {1280, 720, 2.0f / 3, 0, 0},
        {2560, 1080, 1, 320, 0},           // wider: bars left and right
        {1920, 1440, 1, 0, 180},           // taller: bars top and bottom
        {0, 0, 1.0f / 1920, 0, 0.21875f},  // no area: a tiny mapping, no division by zero
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        const CanvasView view = CanvasView::fit(c.width, c.height);
        EXPECT_FLOAT_EQ(view.scale, c.scale);
        EXPECT_FLOAT_EQ(view.offset_x, c.offset_x);
        EXPECT_FLOAT_EQ(view.offset_y, c.offset_y);
        EXPECT_NEAR(view.to_reference_x(view.to_window_x(1700)), 1700, 1e-3);
        EXPECT_NEAR(view.to_reference_y(view.to_window_y(900)), 900, 1e-3);
    }
}

}  // namespace
}  // namespace vexo::window::ui
