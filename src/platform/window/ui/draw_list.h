#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/text.h"

namespace vexo::window::ui {

struct Rgba {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Rgba&) const = default;
};

// A rectangle in reference units (1920 x 1080, origin top left).
struct ReferenceRect {
    float x = 0, y = 0, width = 0, height = 0;
    bool operator==(const ReferenceRect&) const = default;
};

enum class QuadShape {
    Box,       // sharp corners
    Rounded,   // corners rounded by a fifth of the shorter side
    Disc,      // the ellipse inside the rectangle
    Ring,      // the outline of that ellipse
    Lock,      // a padlock, as large as fits
    Vignette,  // see-through in the middle, darkening towards the corners
};

// One thing to paint: a quad (a colour from top to bottom, in a shape) or a text laid out
// in its rectangle. `text` points into the engine's Text component or into the list's own
// store, and is valid until the next build.
struct DrawItem {
    enum class Kind { Quad, Text };
    Kind kind = Kind::Quad;
    ReferenceRect rect;
    Rgba color;         // quads: the top colour; texts: the colour
    Rgba color_bottom;  // quads only
    QuadShape shape = QuadShape::Box;
    std::string_view text;
    float font_size = 0;  // reference units; 0 fits the text to its rectangle
    TextAlignment alignment = TextAlignment::Center;
};

// A frame's UI as plain data, in painting order. Built without GL (tests read it), then
// painted by the GL backend. Clearing keeps its capacity, so steady frames allocate little.
struct DrawList {
    std::vector<DrawItem> items;

    void clear() {
        items.clear();
        owned_texts_.clear();
    }
    void add_quad(ReferenceRect rect, Rgba top, Rgba bottom, QuadShape shape) {
        DrawItem item;
        item.rect = rect;
        item.color = top;
        item.color_bottom = bottom;
        item.shape = shape;
        items.push_back(item);
    }
    void add_quad(ReferenceRect rect, Rgba color, QuadShape shape = QuadShape::Box) {
        add_quad(rect, color, color, shape);
    }
    // `text` must outlive the list's next clear (a component's field does).
    void add_text(ReferenceRect rect, std::string_view text, Rgba color, float font_size,
                  TextAlignment alignment) {
        DrawItem item;
        item.kind = DrawItem::Kind::Text;
        item.rect = rect;
        item.color = color;
        item.text = text;
        item.font_size = font_size;
        item.alignment = alignment;
        items.push_back(item);
    }
    // A text made for this frame (the ad cover's countdown): the list keeps the copy.
    void add_owned_text(ReferenceRect rect, std::string text, Rgba color, float font_size,
                        TextAlignment alignment) {
        owned_texts_.push_back(std::move(text));
        add_text(rect, owned_texts_.back(), color, font_size, alignment);
    }

  private:
    std::deque<std::string> owned_texts_;  // a deque: growing it moves no string
};

}  // namespace vexo::window::ui
