#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/component.h"

namespace vexo {

// A road piece that shows one chosen child: the first `max` children are hidden, then
// child `xXx` is shown. Children from `max` on keep their state unless `xXx` names one.
class Road_Obj : public Reflected<Road_Obj> {
  public:
    static void describe(TypeBuilder<Road_Obj>& t);

    int32_t xXx = 0;
    int32_t min = 0;  // not read
    int32_t max = 5;

    void on_enable() override;
};

// Holds a name; nothing in the game reads it.
class Road_Player_Name : public Reflected<Road_Player_Name> {
  public:
    static void describe(TypeBuilder<Road_Player_Name>& t);

    std::string Name;
};

}  // namespace vexo
