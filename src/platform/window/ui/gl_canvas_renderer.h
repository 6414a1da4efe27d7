#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/window/ui/ad_screen.h"
#include "platform/window/ui/canvas_renderer.h"
#include "platform/window/ui/draw_list.h"
#include "platform/window/ui/draw_list_painter.h"
#include "platform/window/ui/shown_elements.h"

namespace vexo::window::ui {

// The CanvasRenderer: builds the frame's UI as a DrawList from the engine's state (the
// canvases, then the ads), and paints it with the GL painter.
class GlCanvasRenderer final : public CanvasRenderer {
  public:
    explicit GlCanvasRenderer(std::unique_ptr<DrawListPainter> painter)
        : painter_(std::move(painter)) {}

    void draw(Engine& engine, int width, int height) override;
    void set_ad_unit_tier(std::function<std::string(const std::string&)> tier_of) override {
        tier_of_ = std::move(tier_of);
    }
    void draw_key_map(int width, int height) override;
    int draw_calls() const override { return draw_calls_; }

    // The frame's UI as it was last drawn, for tests and tools.
    const DrawList& last_draw_list() const { return list_; }

  private:
    std::unique_ptr<DrawListPainter> painter_;
    TierOf tier_of_;
    std::vector<ShownElement> elements_;
    DrawList list_;
    DrawList key_map_list_;
    int draw_calls_ = 0;
};

// The frame's UI: the shown canvases (with `hovered` tinted as under the pointer), then
// the ads when the engine has an ads SDK.
void build_frame_draw_list(Engine& engine, const std::vector<ShownElement>& elements,
                           const Button* hovered, const TierOf& tier_of, DrawList& list);
// The key map overlay.
void build_key_map_draw_list(DrawList& list);

}  // namespace vexo::window::ui
