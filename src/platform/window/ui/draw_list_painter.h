#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/window/ui/canvas_view.h"
#include "platform/window/ui/draw_list.h"
#include "platform/window/ui/glyph_atlas.h"
#include "platform/window/ui/quad_painter.h"
#include "platform/window/ui/text_layout.h"

namespace vexo::window::ui {

// Paints a DrawList into the framebuffer through a CanvasView: quads as they are, texts
// wrapped, fitted and aligned in their rectangles with glyphs from the atlas.
class DrawListPainter {
  public:
    static std::unique_ptr<DrawListPainter> create(const std::string& font_path,
                                                   std::string& error);

    void paint(const DrawList& list, const CanvasView& view, int width, int height);
    // GL draw calls made since the painter was created.
    int draw_calls() const { return quads_->draw_calls(); }

    // The largest share of its rectangle's height a fitted text starts from.
    static constexpr float kFitStart = 0.62f;
    static constexpr float kLineSpacing = 1.15f;

  private:
    DrawListPainter() = default;
    void paint_text(const DrawItem& item, const CanvasView& view);

    std::unique_ptr<QuadPainter> quads_;
    std::unique_ptr<GlyphAtlas> atlas_;
    MeasureText measure_;
    std::vector<TextLine> lines_;
};

}  // namespace vexo::window::ui
