/*
 * Adds the placement and reward components to the global type registry, one call per type; a new
 * component needs its header above and a call here before scenes can name it.
 */
#include "ads/placements/register_placement_types.h"

#include "ads/placements/ad_handlers.h"
#include "ads/placements/ads_icon.h"
#include "ads/placements/dnt_touch_ad.h"
#include "ads/placements/load_reward.h"
#include "ads/placements/new_ad_call.h"
#include "ads/placements/reward_buttons.h"
#include "ads/placements/reward_double.h"
#include "ads/placements/road_addmanager.h"
#include "ads/placements/road_pieces.h"
#include "ads/placements/road_timer.h"
#include "ads/placements/road_triger.h"

namespace vexo {

void register_placement_types() {
    TypeRegistry& types = TypeRegistry::global();
    types.add<ButtonAD>();
    types.add<skipreward>();
    // AdPanel, the base of the next two, is abstract and has no entry; its fields reach the
    // registry through each subclass's describe.
    types.add<new_AD_Call>();
    types.add<new_AD_Call1>();
    types.add<Reward_Double>();
    types.add<dnt_Touch_AD>();
    types.add<Load_Reward>();
    types.add<ADsIcon>();
    types.add<AdsHandler>();
    types.add<MediumBannerHandler>();
    types.add<RoadTriger>();
    types.add<RoadAddmanager>();
    types.add<RoadTimer>();
    types.add<Road_Obj>();
    types.add<Road_Player_Name>();
}

}  // namespace vexo
