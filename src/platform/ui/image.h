#pragma once

#include <array>
#include <string>
#include <utility>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/ui/named_enum.h"
#include "platform/ui/unit_interval.h"

namespace vexo {

// Which edge a partly filled image grows from.
enum class FillDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

template <>
struct NamedEnum<FillDirection> {
    static constexpr std::array<std::pair<FillDirection, std::string_view>, 4> kNames{{
        {FillDirection::LeftToRight, "left_to_right"},
        {FillDirection::RightToLeft, "right_to_left"},
        {FillDirection::BottomToTop, "bottom_to_top"},
        {FillDirection::TopToBottom, "top_to_bottom"},
    }};
};
template <>
struct ValueTraits<FillDirection> : NamedEnumTraits<FillDirection> {};

// A sprite drawn in its rectangle, partly when `fill_amount` is below 1 (health bars,
// cooldown rings). The fill is a UnitInterval, so every way of writing it clamps to 0..1.
class Image : public Reflected<Image> {
  public:
    static void describe(TypeBuilder<Image>& t);

    std::string sprite;
    UnitInterval fill_amount = 1.0f;
    FillDirection fill_direction = FillDirection::LeftToRight;
    Vec3 color = Vec3::one();  // a tint over the sprite: r, g, b in 0..1

    void set_fill_amount(float amount) { fill_amount = amount; }
    void set_sprite(std::string name) { sprite = std::move(name); }
};

}  // namespace vexo
