#pragma once

#include <array>
#include <string>
#include <utility>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/ui/named_enum.h"

namespace vexo {

// Where the lines of a text sit in its rectangle, across and down.
enum class TextAlignment {
    TopLeft,
    Top,
    TopRight,
    Left,
    Center,
    Right,
    BottomLeft,
    Bottom,
    BottomRight
};

template <>
struct NamedEnum<TextAlignment> {
    static constexpr std::array<std::pair<TextAlignment, std::string_view>, 9> kNames{{
        {TextAlignment::TopLeft, "top_left"},
        {TextAlignment::Top, "top"},
        {TextAlignment::TopRight, "top_right"},
        {TextAlignment::Left, "left"},
        {TextAlignment::Center, "center"},
        {TextAlignment::Right, "right"},
        {TextAlignment::BottomLeft, "bottom_left"},
        {TextAlignment::Bottom, "bottom"},
        {TextAlignment::BottomRight, "bottom_right"},
    }};
};
template <>
struct ValueTraits<TextAlignment> : NamedEnumTraits<TextAlignment> {};

// A text label. Long texts wrap at word boundaries to the width of their rectangle.
class Text : public Reflected<Text> {
  public:
    static void describe(TypeBuilder<Text>& t);

    std::string text;
    // In reference units; 0 picks the largest size (up to most of the rectangle's height)
    // at which the whole text fits its rectangle.
    float font_size = 0;
    TextAlignment alignment = TextAlignment::Center;
    Vec3 color = Vec3::one();  // r, g, b in 0..1

    void set_text(std::string value) { text = std::move(value); }
};

}  // namespace vexo
