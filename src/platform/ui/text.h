#pragma once

#include <string>

#include "platform/engine/component.h"

namespace vexo {

// A text label.
class Text : public Reflected<Text> {
  public:
    static void describe(TypeBuilder<Text>& t);

    std::string text;

    void set_text(std::string value) { text = std::move(value); }
};

}  // namespace vexo
