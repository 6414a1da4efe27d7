/*
 * Registers two road components with the type system and, when a road piece is enabled, leaves one
 * chosen child showing.
 */
#include "ads/placements/road_pieces.h"

#include <fmt/format.h>

#include "ads/placements/placement_support.h"
#include "platform/engine/game_object.h"

namespace vexo {

void Road_Obj::describe(TypeBuilder<Road_Obj>& t) {
    t.name("Road_Obj")
        .field("xXx", &Road_Obj::xXx)
        .field("min", &Road_Obj::min)
        .field("max", &Road_Obj::max);
}

void Road_Obj::on_enable() {
    GameObject& self = game_object();
    // The null check lets `max` exceed the number of children.
    for (int32_t i = 0; i < max; ++i)
        if (GameObject* piece = self.child(size_t(i)))
            piece->set_active(false);
    // The sign is tested before the cast, because -1 as a size_t would become a huge index.
    GameObject* shown = xXx >= 0 ? self.child(size_t(xXx)) : nullptr;
    if (!shown) {
        // By now the first `max` children are already hidden and stay so.
        placements::report_scene_fault(
            *this,
            fmt::format("xXx {} names no child (the object has {})", xXx, self.child_count()));
        return;
    }
    shown->set_active(true);
}

void Road_Player_Name::describe(TypeBuilder<Road_Player_Name>& t) {
    t.name("Road_Player_Name").field("Name", &Road_Player_Name::Name);
}

}  // namespace vexo
