/*
 * Gathers the type registration of the platform, gameplay, world, ads and menu modules behind one
 * call, which Host::create makes before it builds the engine or loads anything.
 */
#include "app/game_types.h"

#include "ads/mediation/register_ads_mediation_types.h"
#include "ads/placements/register_placement_types.h"
#include "gameplay/powers/register_power_types.h"
#include "gameplay/register_gameplay_types.h"
#include "gameplay/weapons/register_weapon_types.h"
#include "menus/register_menus_types.h"
#include "platform/packages/register_package_types.h"
#include "platform/render/register_render_types.h"
#include "platform/ui/register_ui_types.h"
#include "world/register_world_types.h"

namespace vexo {

// A module that gains a registration function of its own needs its call added here, since
// Host::create registers types only through this function and, for the rest, relies on it being
// complete.
void register_all_types() {
    register_ui_types();
    register_render_types();
    register_package_types();
    register_gameplay_types();
    register_weapon_types();
    register_world_types();
    register_power_types();
    register_ads_mediation_types();
    register_menus_types();
    register_placement_types();
}

}  // namespace vexo
