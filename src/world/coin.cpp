/*
 * Handles what happens when the player enters a coin's or a pickup's trigger. Both first filter
 * the contact by the "Player" tag and then work through Game_Manager::instance, which may be
 * empty. A coin pays, plays its sound, leaves an effect and removes itself. A pickup swaps the
 * visible panels and stops the clock until AD_Panal_Close is called.
 */
#include "world/coin.h"

#include "gameplay/game_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/render/audio_source.h"

namespace vexo {

namespace {
bool entered_by_player(const Contact& contact) {
    GameObject* other = contact.other.get();
    return other && other->compare_tag("Player");
}
}  // namespace

void Coin::describe(TypeBuilder<Coin>& t) {
    t.name("Coin").field("Star_particals", &Coin::Star_particals);
}

void Coin::on_trigger_enter(const Contact& contact) {
    if (!entered_by_player(contact))
        return;
    GameObject& self = game_object();
    // A second entry in the frame the coin is taken must not pay twice.
    if (!self.active_in_hierarchy() || !is_active_and_enabled())
        return;
    if (Game_Manager* gm = Game_Manager::instance.get()) {
        gm->Add_Coins();
        if (gm->Coin_Sound)
            if (auto* sound = gm->Coin_Sound->get_component<AudioSource>())
                sound->play();
    }
    if (GameObject* sparkle = Star_particals.get())
        engine().world().instantiate(*sparkle, self.position(), self.rotation());
    engine().world().destroy(self);
    // Makes is_active_and_enabled() false at once, which is what the guard above tests if another
    // contact arrives before the object is gone.
    set_enabled(false);
}

void PickUp::describe(TypeBuilder<PickUp>& t) {
    t.name("PickUp").method("AD_Panal_Close", &PickUp::AD_Panal_Close);
}

void PickUp::on_trigger_enter(const Contact& contact) {
    if (!entered_by_player(contact))
        return;
    if (Game_Manager* gm = Game_Manager::instance.get()) {
        set_active(gm->Pickup_AD_Panal, true);
        set_active(gm->Robot_Canvas, false);
        set_active(gm->GamePlaySound, false);
    }
    engine().clock().set_time_scale(0);
}

// Sets the time scale to 1 whatever it was before the pickup, so a slowed game comes back at
// normal speed.
void PickUp::AD_Panal_Close() {
    engine().clock().set_time_scale(1);
    if (Game_Manager* gm = Game_Manager::instance.get()) {
        set_active(gm->Robot_Canvas, true);
        set_active(gm->GamePlaySound, true);
    }
}

}  // namespace vexo
