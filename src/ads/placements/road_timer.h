#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace vexo {

class Canvas;
class RoadAddmanager;
class Text;

// The countdown of the road offer. It ticks once a second from the moment it is enabled
// and counts only while armed (`Chk`); at 0 it asks for the ad and switches its own object
// off. The gameplay controls are hidden while it is enabled.
class RoadTimer : public Reflected<RoadTimer> {
  public:
    static void describe(TypeBuilder<RoadTimer>& t);

    Ref<RoadAddmanager> ram;
    bool Chk = false;
    int32_t TimeR = 4;
    Ref<Text> Time_Text;
    std::vector<Ref<Canvas>> Control_Panel;

    void on_enable() override;
    void on_disable() override;

    void On_Ui();
    void Off_Ui();
    void myTimer();
};

}  // namespace vexo
