/*
 * Draws a frame of UI in a fixed order: the shown elements are collected, the mouse is tested
 * against them, a DrawList is built from the result and the list is painted. The functions that
 * build lists make no GL calls of their own. The key map takes the same route through the painter,
 * but with a list built from a constant table.
 */
#include "platform/window/ui/gl_canvas_renderer.h"

#include <SDL.h>

#include "platform/ads_sdk/mobile_ads.h"
#include "platform/engine/engine.h"
#include "platform/window/ui/canvas_draw_list.h"
#include "platform/window/ui/canvas_view.h"
#include "platform/window/ui/hit_test.h"
#include "platform/window/ui/key_map.h"

namespace vexo::window {

std::unique_ptr<CanvasRenderer> CanvasRenderer::create(const std::string& font_path,
                                                       std::string& error) {
    auto painter = ui::DrawListPainter::create(font_path, error);
    if (!painter)
        return nullptr;
    return std::make_unique<ui::GlCanvasRenderer>(std::move(painter));
}

}  // namespace vexo::window

namespace vexo::window::ui {

namespace {

// Where the pointer is on the reference canvas, from SDL's mouse state; null when the
// window does not have the mouse.
bool pointer_on_canvas(const CanvasView& view, int drawable_width, float& x, float& y) {
    SDL_Window* window = SDL_GetMouseFocus();
    if (!window)
        return false;
    int mx = 0, my = 0, window_width = 0, window_height = 0;
    SDL_GetMouseState(&mx, &my);
    SDL_GetWindowSize(window, &window_width, &window_height);
    // SDL gives the mouse in window units, while the view works in drawable pixels. With a
    // drawable 1920 wide and a window 960 wide the scale is 2, so a mouse at 100 is at pixel 200.
    // A window width of 0 falls back to 1 instead of dividing by it.
    const float scale = window_width > 0 ? float(drawable_width) / float(window_width) : 1;
    x = view.to_reference_x(float(mx) * scale);
    y = view.to_reference_y(float(my) * scale);
    return true;
}

}  // namespace

void build_frame_draw_list(Engine& engine, const std::vector<ShownElement>& elements,
                           const Button* hovered, const TierOf& tier_of, DrawList& list) {
    list.clear();
    add_canvas_items(elements, hovered, list);
    if (const auto* ads = engine.find_service<ads::MobileAds>())
        add_ad_items(*ads, tier_of, list);
}

void build_key_map_draw_list(DrawList& list) {
    list.clear();
    list.add_quad({0, 0, 1920, 1080}, {0, 0, 0, 0.55f});
    const auto lines = key_map_lines();
    const float row = 62, top = 200;
    // With 11 lines the rows take 682 and the panel is 882 high, from 100 down to 982, which
    // leaves 100 free below the last row.
    const float height = top - 40 + row * float(lines.size()) + 40;
    list.add_quad({360, 100, 1200, height}, {0.12f, 0.16f, 0.27f, 0.96f},
                  {0.07f, 0.09f, 0.16f, 0.96f}, QuadShape::Rounded);
    list.add_text({360, 110, 1200, 80}, "Keys", {1, 1, 1, 1}, 56, TextAlignment::Center);
    float y = top;
    for (const KeyMapLine& line : lines) {
        // The list stores only views of these texts, which is enough because the key map's table
        // is constant data.
        list.add_text({420, y, 500, row}, line.keys, {1, 0.85f, 0.3f, 1}, 34, TextAlignment::Left);
        list.add_text({940, y, 600, row}, line.meaning, {1, 1, 1, 1}, 34, TextAlignment::Left);
        y += row;
    }
}

void GlCanvasRenderer::draw(Engine& engine, int width, int height) {
    const CanvasView view = CanvasView::fit(width, height);
    collect_shown_elements(engine, elements_);
    const Button* hovered = nullptr;
    float x = 0, y = 0;
    if (pointer_on_canvas(view, width, x, y))
        hovered = hit_test(elements_, x, y).button;
    build_frame_draw_list(engine, elements_, hovered, tier_of_, list_);
    // The painter counts from its creation, so the frame's own share is a difference: 130 before
    // and 142 after gives 12.
    const int calls_before = painter_->draw_calls();
    painter_->paint(list_, view, width, height);
    draw_calls_ = painter_->draw_calls() - calls_before;
}

void GlCanvasRenderer::draw_key_map(int width, int height) {
    // A separate list keeps last_draw_list() as the last frame left it.
    build_key_map_draw_list(key_map_list_);
    painter_->paint(key_map_list_, CanvasView::fit(width, height), width, height);
}

}  // namespace vexo::window::ui
