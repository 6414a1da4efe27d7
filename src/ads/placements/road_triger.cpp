/*
 * Decides whether something entering a road trigger should be offered a change of form. The name
 * of the entering object is turned into a form and compared with the forms flagged on this
 * trigger; a mismatch sets the flag that the countdown polls and opens the offer's panel. Enabling
 * separately shows or hides the first child from the game manager's setting.
 */
#include "ads/placements/road_triger.h"

#include "ads/placements/placement_support.h"
#include "ads/placements/road_addmanager.h"
#include "ads/placements/road_forms.h"
#include "ads/placements/road_timer.h"
#include "gameplay/game_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

namespace vexo {

using placements::RoadForm;

void RoadTriger::describe(TypeBuilder<RoadTriger>& t) {
    t.name("RoadTriger")
        .field("Stop", &RoadTriger::Stop)
        .required_field("ram", &RoadTriger::ram)
        .required_field("rt", &RoadTriger::rt)
        .required_field("manager", &RoadTriger::manager)
        .field("vexo", &RoadTriger::vexo)
        .field("dino", &RoadTriger::dino)
        .field("car", &RoadTriger::car)
        .field("flyC", &RoadTriger::flyC)
        .field("tank", &RoadTriger::tank);
}

void RoadTriger::on_enable() {
    Game_Manager* game = manager.get();
    if (!game) {
        placements::report_scene_fault(*this, "manager names no gameplay controller");
        return;
    }
    // Read once per enabling, so a later change of `Need_Stop` does not reach the child until this
    // component is enabled again.
    Stop = game->Need_Stop;
    if (GameObject* first = game_object().child(0))
        first->set_active(Stop);
}

void RoadTriger::on_trigger_enter(const Contact& contact) {
    Game_Manager* game = manager.get();
    // Only logging depends on the manager here; the offer below works without it.
    if (game && game->Main_Player)
        engine().log().log(game->Main_Player->name());
    // The collider's own object comes first because its name is what identifies the form; `other`
    // is the fallback when there is no collider.
    const GameObject* entering =
        contact.other_collider ? &contact.other_collider->game_object() : contact.other.get();
    if (!entering)
        return;
    const std::optional<RoadForm> form = placements::form_of_object(entering->name());
    for (RoadForm offered : placements::kRoadForms) {
        // An object with an unknown name has no form and arms nothing. With `car` and `tank` set,
        // an entering "CarRun" skips Car but is still offered Tank. Several mismatches just repeat
        // the same two assignments.
        if (!placements::offers(*this, offered) || !form || *form == offered)
            continue;
        RoadTimer* timer = rt.get();
        RoadAddmanager* offer = ram.get();
        if (!timer || !offer) {
            placements::report_scene_fault(*this, "ram or rt names no offer; nothing is armed");
            return;
        }
        timer->Chk = true;
        set_active(offer->AD_Wala_Pannel, true);
    }
}

}  // namespace vexo
