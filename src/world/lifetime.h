#pragma once

#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"

namespace vexo {

// Put on a fired copy: destroys it after `seconds`, whatever becomes of whoever fired it.
// Kept in its header so that the weapons can use it without linking the world library.
class Timed_Destroy : public Reflected<Timed_Destroy> {
  public:
    static void describe(TypeBuilder<Timed_Destroy>& t) {
        t.name("Timed_Destroy")
            .field("seconds", &Timed_Destroy::seconds)
            .method("Expire", &Timed_Destroy::Expire);
    }
    // Scheduled calls run even on a deactivated object, so an expired copy never lingers.
    void start() override { invoke("Expire", seconds); }
    void Expire() { engine().world().destroy(game_object()); }

    float seconds = 3;
};

// Destroys `copy` after `seconds` of game time.
inline void destroy_after(GameObject& copy, float seconds) {
    auto* timer = copy.get_component<Timed_Destroy>();
    if (!timer)
        timer = &copy.add_component<Timed_Destroy>();
    timer->seconds = seconds;
}

}  // namespace vexo
