/*
 * Turns a DrawList into textured and shaped quads. Rectangles are converted to window pixels and
 * passed on as shapes, while texts are broken into lines, placed by their alignment and laid down
 * glyph by glyph. Both go to one QuadPainter in list order. The glyph atlas can empty its texture
 * in the middle of a frame, and the hook set at creation has the waiting quads drawn before that
 * happens.
 */
#include "platform/window/ui/draw_list_painter.h"

#include <algorithm>
#include <cmath>

namespace vexo::window::ui {

namespace {

constexpr float kMinPixelSize = 7;

// An alignment that is neither left nor right is centred across the box, and one that is neither
// top nor bottom is centred down it.
bool aligned_left(TextAlignment a) {
    return a == TextAlignment::TopLeft || a == TextAlignment::Left ||
           a == TextAlignment::BottomLeft;
}
bool aligned_right(TextAlignment a) {
    return a == TextAlignment::TopRight || a == TextAlignment::Right ||
           a == TextAlignment::BottomRight;
}
bool aligned_top(TextAlignment a) {
    return a == TextAlignment::TopLeft || a == TextAlignment::Top || a == TextAlignment::TopRight;
}
bool aligned_bottom(TextAlignment a) {
    return a == TextAlignment::BottomLeft || a == TextAlignment::Bottom ||
           a == TextAlignment::BottomRight;
}

}  // namespace

std::unique_ptr<DrawListPainter> DrawListPainter::create(const std::string& font_path,
                                                         std::string& error) {
    std::unique_ptr<DrawListPainter> painter(new DrawListPainter());
    painter->quads_ = QuadPainter::create(error);
    if (!painter->quads_)
        return nullptr;
    painter->atlas_ = GlyphAtlas::open(font_path, error);
    if (!painter->atlas_)
        return nullptr;
    QuadPainter* quads = painter->quads_.get();
    // The atlas refills the same texture, so quads queued with old glyph positions must reach GL
    // before it is emptied. The plain pointer holds because the painter owns both objects and
    // destroys its atlas before its quads.
    painter->atlas_->set_before_reset([quads] { quads->flush(); });
    GlyphAtlas* atlas = painter->atlas_.get();
    painter->measure_ = [atlas](std::string_view text, float size) {
        return atlas->measure(text, size);
    };
    return painter;
}

void DrawListPainter::paint(const DrawList& list, const CanvasView& view, int width, int height) {
    // The texture name stays the same across atlas resets, so passing it once per frame is enough.
    quads_->begin(width, height, atlas_->texture());
    for (const DrawItem& item : list.items) {
        if (item.kind == DrawItem::Kind::Text) {
            paint_text(item, view);
            continue;
        }
        const PixelRect rect{view.to_window_x(item.rect.x), view.to_window_y(item.rect.y),
                             item.rect.width * view.scale, item.rect.height * view.scale};
        quads_->shape(rect, item.color, item.color_bottom, item.shape);
    }
    quads_->flush();
}

void DrawListPainter::paint_text(const DrawItem& item, const CanvasView& view) {
    const float box_x = view.to_window_x(item.rect.x), box_y = view.to_window_y(item.rect.y);
    const float box_w = item.rect.width * view.scale, box_h = item.rect.height * view.scale;
    // A box of 200 x 50 pixels gets a padding of 4, taken from its shorter side, which leaves 192
    // for the lines.
    const float padding = std::min(box_w, box_h) * 0.08f;
    const float inner_w = std::max(box_w - 2 * padding, 1.0f);
    float size;
    if (item.font_size > 0) {
        size = std::max(item.font_size * view.scale, kMinPixelSize);
        wrap_text(item.text, inner_w, size, measure_, lines_);
    } else {
        size = fit_text(item.text, inner_w, box_h, box_h * kFitStart, kMinPixelSize, kLineSpacing,
                        measure_, lines_);
    }
    // Glyphs are drawn at a whole pixel size, so the size itself is made whole.
    size = std::max(std::round(size), 1.0f);
    // Text above the atlas's largest glyph size stretches those glyphs: size 300 uses glyphs of
    // 256 at a scale of about 1.17.
    const int glyph_size = std::min(int(size), GlyphAtlas::kMaxPixelSize);
    const float glyph_scale = size / float(glyph_size);
    const float line_step = size * kLineSpacing;
    const float shadow_offset = std::max(1.0f, std::round(size / 22));
    // The shadow fades with its text: at a text alpha of 0.5 it has 0.225.
    const Rgba shadow_color{0, 0, 0, 0.45f * item.color.a};
    const float block_h = line_step * float(lines_.size());
    // Two lines of size 20 step by 23 each, so their block of 46 starts 27 below the top of a box
    // 100 high. A centred block taller than its box sticks out equally at both ends.
    float y = box_y + (box_h - block_h) / 2;
    if (aligned_top(item.alignment))
        y = box_y + padding;
    else if (aligned_bottom(item.alignment))
        y = box_y + box_h - padding - block_h;
    for (const TextLine& line : lines_) {
        const float line_w = atlas_->measure(line.text, size);
        float x = box_x + (box_w - line_w) / 2;
        if (aligned_left(item.alignment))
            x = box_x + padding;
        else if (aligned_right(item.alignment))
            x = box_x + box_w - padding - line_w;
        x = std::round(x);
        // The glyph cell is the font's full height; centre it on the line's step.
        for (size_t at = 0; at < line.text.size();) {
            const uint32_t cp = next_code_point(line.text, at);
            // The pointer is good until the next glyph() call, which may empty the atlas, so both
            // quads below are queued before another lookup.
            const AtlasGlyph* g = atlas_->glyph(cp, glyph_size);
            if (!g)
                continue;
            const float cell_h = float(g->height) * glyph_scale;
            const PixelRect cell{x, std::round(y + (line_step - cell_h) / 2),
                                 float(g->width) * glyph_scale, cell_h};
            // A soft drop shadow keeps light text readable over a bright 3D view.
            const PixelRect shadow{cell.x + shadow_offset, cell.y + shadow_offset, cell.width,
                                   cell.height};
            quads_->glyph(shadow, g->u0, g->v0, g->u1, g->v1, shadow_color);
            quads_->glyph(cell, g->u0, g->v0, g->u1, g->v1, item.color);
            x += g->advance * glyph_scale;
        }
        y += line_step;
    }
}

}  // namespace vexo::window::ui
