#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/component.h"

namespace vexo {

// An ad icon: shows the sprites of `Image` one after another, `tiMe` s each, in the Image
// component of its own object, and opens `Link` when its button is pressed.
class ADsIcon : public Reflected<ADsIcon> {
  public:
    static void describe(TypeBuilder<ADsIcon>& t);

    std::string Link;
    int32_t mini = 0;  // not read
    int32_t maxi = 0;
    int32_t Current = 0;
    int32_t next = 0;  // kept when the icon is shown again: the cycle goes on from there
    std::vector<std::string> Image;  // sprite names; at least one
    float tiMe = 4;

    void on_enable() override;
    void chanGe();
    void Btn_myCall();
};

}  // namespace vexo
