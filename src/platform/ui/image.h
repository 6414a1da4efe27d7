#pragma once

#include <string>

#include "platform/engine/component.h"
#include "platform/ui/unit_interval.h"

namespace vexo {

// A sprite drawn in its rectangle, partly when `fill_amount` is below 1 (health bars,
// cooldown rings). The fill is a UnitInterval, so every way of writing it clamps to 0..1.
class Image : public Reflected<Image> {
  public:
    static void describe(TypeBuilder<Image>& t);

    std::string sprite;
    UnitInterval fill_amount = 1.0f;

    void set_fill_amount(float amount) { fill_amount = amount; }
    void set_sprite(std::string name) { sprite = std::move(name); }
};

}  // namespace vexo
