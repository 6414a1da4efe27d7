/*
 * Runs the countdown that leads from an armed road offer to its ad request. Enabling hides the
 * control canvases and starts a tick that schedules itself again by name; `Chk`, set from outside,
 * decides whether a tick counts. Reaching zero calls the offer and switches the object off, and
 * disabling puts the count, the flag and the canvases back for the next round.
 */
#include "ads/placements/road_timer.h"

#include <fmt/format.h>

#include "ads/placements/placement_support.h"
#include "ads/placements/road_addmanager.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"

namespace vexo {

namespace {
constexpr int32_t kCountFrom = 4;
constexpr float kTick = 1;

void enable_all(const std::vector<Ref<Canvas>>& canvases, bool enabled) {
    for (const Ref<Canvas>& canvas : canvases)
        if (Canvas* c = canvas.get())
            c->set_enabled(enabled);
}
}  // namespace

void RoadTimer::describe(TypeBuilder<RoadTimer>& t) {
    t.name("RoadTimer")
        .required_field("ram", &RoadTimer::ram)
        .field("Chk", &RoadTimer::Chk)
        .field("TimeR", &RoadTimer::TimeR)
        .field("Time_Text", &RoadTimer::Time_Text)
        .field("Control_Panel", &RoadTimer::Control_Panel)
        .method("On_Ui", &RoadTimer::On_Ui)
        .method("Off_Ui", &RoadTimer::Off_Ui)
        .method("myTimer", &RoadTimer::myTimer);
}

void RoadTimer::on_enable() {
    Off_Ui();
    // Overwrites whatever the scene stored in `TimeR`, so a count starts from 4.
    TimeR = kCountFrom;
    // The tick that switched this object off scheduled one more tick after the disabling
    // had cancelled the rest; drop it, or the countdown would run at twice the pace.
    cancel_invoke("myTimer");
    // The first tick runs at once, not after a second. If `Chk` is already set, the label goes
    // straight to 3, and 0 comes three ticks later.
    myTimer();
}

void RoadTimer::on_disable() {
    TimeR = kCountFrom;
    // Without this, the next enabling would start counting before a trigger had armed it.
    Chk = false;
    On_Ui();
    cancel_invoke();
}

void RoadTimer::On_Ui() {
    enable_all(Control_Panel, true);
}

void RoadTimer::Off_Ui() {
    enable_all(Control_Panel, false);
}

void RoadTimer::myTimer() {
    if (Chk) {
        TimeR -= 1;
        if (Text* label = Time_Text.get())
            label->set_text(fmt::format("{}", TimeR));
        if (TimeR <= 0) {
            Chk = false;
            if (RoadAddmanager* offer = ram.get())
                offer->Get_Coins();
            else
                placements::report_scene_fault(*this, "ram names no offer; no ad is requested");
            game_object().set_active(false);
        }
    }
    // Scheduled even while unarmed, since this polling is how a later change of `Chk` gets
    // noticed, at the latest one tick after it.
    invoke("myTimer", kTick);
}

}  // namespace vexo
