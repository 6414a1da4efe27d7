#pragma once

#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace vexo {

class Game_Manager;
class RoadAddmanager;
class RoadTimer;

// A trigger on the road: a player in another form than the one offered arms the countdown
// and opens the offer panel. It never disarms itself; every entry arms the offer again.
class RoadTriger : public Reflected<RoadTriger> {
  public:
    static void describe(TypeBuilder<RoadTriger>& t);

    bool Stop = false;  // not read
    Ref<RoadAddmanager> ram;
    Ref<RoadTimer> rt;
    Ref<Game_Manager> manager;
    bool vexo = false, dino = false, car = false, flyC = false, tank = false;

    void on_enable() override;
    void on_trigger_enter(const Contact& contact) override;
};

}  // namespace vexo
