/*
 * Looks up the listed placement names in the global type registry and checks that each gives a
 * concrete type, then checks that the two coin panels offer the fields and methods they share.
 */
#include <gtest/gtest.h>

#include "ads/placements/register_placement_types.h"
#include "platform/engine/component.h"

namespace vexo {
namespace {

// Scene files and scripts name the placements by these names.
TEST(PlacementTypes, EveryPlacementCanBeNamedBySceneData) {
    register_placement_types();
    for (const char* name :
         {"ButtonAD", "skipreward", "new_AD_Call", "new_AD_Call1", "Reward_Double", "dnt_Touch_AD",
          "Load_Reward", "ADsIcon", "AdsHandler", "MediumBannerHandler", "RoadTriger",
          "RoadAddmanager", "RoadTimer", "Road_Obj", "Road_Player_Name"}) {
        const TypeInfo* type = TypeRegistry::global().find(name);
        ASSERT_TRUE(type) << name;
        EXPECT_FALSE(type->is_abstract()) << name;
    }
    // The two coin panels share their fields and buttons.
    for (const char* name : {"new_AD_Call", "new_AD_Call1"}) {
        // This needs no check of its own for a missing type: both names are also in the first
        // list, where ASSERT_TRUE ends the test at a name that is not found.
        const TypeInfo* type = TypeRegistry::global().find(name);
        for (const char* field : {"All_Coin", "Reward", "Game_Pannel", "Shoot_Transform"})
            EXPECT_TRUE(type->find_field(field)) << name << "." << field;
        for (const char* method : {"Get_Coins_Varek", "InT_Now", "MRec_Now"})
            EXPECT_TRUE(type->find_method(method)) << name << "." << method;
    }
}

}  // namespace
}  // namespace vexo
