#pragma once

namespace vexo::window::ui {

// The scenes' reference canvas (1920 x 1080, origin top left) fitted into a window of
// `width` x `height` pixels with its aspect kept: scaled by the smaller ratio and centred,
// so a wider or taller window gets bars on two sides. Drawing and hit-testing both map
// through it, so what the player sees is what the player touches.
struct CanvasView {
    float scale = 1;
    float offset_x = 0;
    float offset_y = 0;

    static CanvasView fit(int width, int height);

    float to_window_x(float reference_x) const { return offset_x + reference_x * scale; }
    float to_window_y(float reference_y) const { return offset_y + reference_y * scale; }
    float to_reference_x(float window_x) const { return (window_x - offset_x) / scale; }
    float to_reference_y(float window_y) const { return (window_y - offset_y) / scale; }
};

}  // namespace vexo::window::ui
