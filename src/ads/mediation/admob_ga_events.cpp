/*
 * Turns an ad event value into its text name and writes that name to the engine's log. GA_Log
 * takes an enum value: event_name looks it up in a constant table, a value without a name ends
 * there, and a named one goes on to the log. LogGAEvent takes a ready-made name and skips the
 * lookup. Nothing is remembered between calls, so they can come in any order. The table is indexed
 * by the enum's numeric value, which ties the order of its entries to the order of the enum.
 */
#include "ads/mediation/admob_ga_events.h"

#include "platform/engine/engine.h"

namespace vexo {

namespace {

// The highest value with a place in the table, and so also the upper bound in event_name. Places
// are counted from Admob_Initializing as 0, so value 2 gives Admob_iAd_Request_H_Ecpm. Too many
// names fail to compile, but too few leave empty views at the end, and a name added or removed in
// the middle shifts all later values onto a neighbour's name.
constexpr int kOffline = int(AdmobGAEvents::InterstialOffline);

// The event name of every value from 0 to 205, by position; "" for a value without one.
constexpr std::string_view kEventNames[kOffline + 1] = {
    "Admob_Initializing",
    "Admob_Initialized",
    "Admob_iAd_Request_H_Ecpm",  // 0
    "Admob_iAd_Request_M_Ecpm",
    "Admob_iAd_Request_L_Ecpm",
    "Admob_vAd_Request_H_Ecpm",  // 3
    "Admob_vAd_Request_M_Ecpm",
    "Admob_vAd_Request_L_Ecpm",
    "Admob_rAd_Request_H_Ecpm",  // 6
    "Admob_rAd_Request_M_Ecpm",
    "Admob_rAd_Request_L_Ecpm",
    "",  // 9
    "",
    "",
    "",  // 12
    "",
    "",
    "Admob_iAd_Loaded_H_Ecpm",  // 15
    "Admob_iAd_Loaded_M_Ecpm",
    "Admob_iAd_Loaded_L_Ecpm",
    "Admob_vAd_Loaded_H_ECPM",  // 18
    "Admob_vAd_Loaded_M_ECPM",
    "Admob_vAd_Loaded_L_ECPM",
    "Admob_rAd_Loaded_H_Ecpm",  // 21
    "",
    "",
    "",  // 24
    "",
    "",
    "",  // 27
    "",
    "",
    "Admob_iAd_ShowCall_H_Ecpm",  // 30
    "Admob_iAd_ShowCall_M_Ecpm",
    "Admob_iAd_ShowCall_L_Ecpm",
    "Admob_vAd_ShowCall_H_Ecpm",  // 33
    "Admob_vAd_ShowCall_M_Ecpm",
    "Admob_vAd_ShowCall_L_Ecpm",
    "Admob_rAd_ShowCall_H_Ecpm",  // 36
    "Admob_rAd_ShowCall_M_Ecpm",
    "Admob_rAd_ShowCall_L_Ecpm",
    "",  // 39
    "",
    "",
    "",  // 42
    "",
    "",
    "Admob_iAd_WillDisplay_H_Ecpm",  // 45
    "Admob_iAd_WillDisplay_M_Ecpm",
    "Admob_iAd_WillDisplay_L_Ecpm",
    "Admob_vAd_WillDisplay_H_Ecpm",  // 48
    "Admob_vAd_WillDisplay_M_Ecpm",
    "Admob_vAd_WillDisplay_L_Ecpm",
    "Admob_rAd_WillDisplay_H_Ecpm",  // 51
    "Admob_rAd_WillDisplay_M_Ecpm",
    "Admob_rAd_WillDisplay_L_Ecpm",
    "",  // 54
    "",
    "",
    "",  // 57
    "",
    "",
    "Admob_iAd_Displayed_H_Ecpm",  // 60
    "Admob_iAd_Displayed_M_Ecpm",
    "Admob_iAd_Displayed_L_Ecpm",
    "Admob_vAd_Displayed_H_Ecpm",  // 63
    "Admob_vAd_Displayed_M_Ecpm",
    "Admob_vAd_Displayed_L_Ecpm",
    "Admob_rAd_Displayed_H_Ecpm",  // 66
    "Admob_rAd_Displayed_M_Ecpm",
    "Admob_rAd_Displayed_L_Ecpm",
    "",  // 69
    "",
    "",
    "",  // 72
    "",
    "",
    "Admob_iAd_NoInventory_H_Ecpm",  // 75
    "Admob_iAd_NoInventory_M_Ecpm",
    "Admob_iAd_NoInventory_L_Ecpm",
    "Admob_vAd_NoInventory_H_Ecpm",  // 78
    "Admob_vAd_NoInventory_M_Ecpm",
    "Admob_vAd_NoInventory_L_Ecpm",
    "Admob_rAd_NoInventory_H_Ecpm",  // 81
    "Admob_rAd_NoInventory_M_Ecpm",
    "Admob_rAd_NoInventory_L_Ecpm",
    "",  // 84
    "",
    "",
    "",  // 87
    "",
    "",
    "Admob_rAd_Started_H_Ecpm",  // 90
    "Admob_rAd_Started_M_Ecpm",
    "Admob_rAd_Started_L_Ecpm",
    "Admob_rAd_Reward_H_Ecpm",  // 93
    "Admob_rAd_Reward_M_Ecpm",
    "",
    "",  // 96
    "",
    "",
    "Admob_iAd_Clicked",  // 99
    "Admob_vAd_Clicked",
    "Admob_rAd_Clicked",
    "",  // 102
    "",
    "",
    "",  // 105
    "",
    "",
    "Admob_iAd_Closed_H_Ecpm",  // 108
    "Admob_iAd_Closed_M_Ecpm",
    "Admob_iAd_Closed_L_Ecpm",
    "Admob_vAd_Closed_H_Ecpm",  // 111
    "Admob_vAd_Closed_M_Ecpm",
    "Admob_vAd_Closed_L_Ecpm",
    "Admob_rAd_Closed_H_Ecpm",  // 114
    "Admob_rAd_Closed_M_Ecpm",
    "Admob_rAd_Closed_L_Ecpm",
    "",  // 117
    "",
    "",
    "",  // 120
    "",
    "",
    "Admob_Adapters_Initialized",  // 123
    "Admob_Adapters_NotInitialized",
    "Admob_rAd_RewardFailedToShow",
    "Admob_SB_Request_H_Ecpm",  // 126
    "Admob_SB_Request_M_Ecpm",
    "Admob_SB_Request_L_Ecpm",
    "Admob_AB_Request_H_Ecpm",  // 129
    "Admob_AB_Request_M_Ecpm",
    "Admob_AB_Request_L_Ecpm",
    "Admob_SMB_Request_H_Ecpm",  // 132
    "Admob_SMB_Request_M_Ecpm",
    "Admob_SMB_Request_L_Ecpm",
    "Admob_MB_Request_H_Ecpm",  // 135
    "Admob_MB_Request_M_Ecpm",
    "Admob_MB_Request_L_Ecpm",
    "Admob_SB_ShowCall_H_Ecpm",  // 138
    "Admob_SB_ShowCall_M_Ecpm",
    "Admob_SB_ShowCall_L_Ecpm",
    "Admob_AB_ShowCall_H_Ecpm",  // 141
    "Admob_AB_ShowCall_M_Ecpm",
    "Admob_AB_ShowCall_L_Ecpm",
    "Admob_SMB_ShowCall_H_Ecpm",  // 144
    "Admob_SMB_ShowCall_M_Ecpm",
    "Admob_SMB_ShowCall_L_Ecpm",
    "Admob_MB_ShowCall_H_Ecpm",  // 147
    "Admob_MB_ShowCall_M_Ecpm",
    "Admob_MB_ShowCall_L_Ecpm",
    "Admob_SB_Loaded_H_Ecpm",  // 150
    "Admob_SB_Loaded_M_Ecpm",
    "Admob_SB_Loaded_L_Ecpm",
    "Admob_AB_Loaded_H_Ecpm",  // 153
    "Admob_AB_Loaded_M_Ecpm",
    "Admob_AB_Loaded_L_Ecpm",
    "Admob_SMB_Loaded_H_Ecpm",  // 156
    "Admob_SMB_Loaded_M_Ecpm",
    "Admob_SMB_Loaded_L_Ecpm",
    "Admob_MB_Loaded_H_Ecpm",  // 159
    "Admob_MB_Loaded_M_Ecpm",
    "Admob_MB_Loaded_L_Ecpm",
    "Admob_SB_NoInventory_H_Ecpm",  // 162
    "Admob_SB_NoInventory_M_Ecpm",
    "Admob_SB_NoInventory_L_Ecpm",
    "Admob_AB_NoInventory_H_Ecpm",  // 165
    "Admob_AB_NoInventory_M_Ecpm",
    "Admob_AB_NoInventory_L_Ecpm",
    "Admob_SMB_NoInventory_H_Ecpm",  // 168
    "Admob_SMB_NoInventory_M_Ecpm",
    "Admob_SMB_NoInventory_L_Ecpm",
    "Admob_MB_NoInventory_H_Ecpm",  // 171
    "Admob_MB_NoInventory_M_Ecpm",
    "Admob_MB_NoInventory_L_Ecpm",
    "Admob_SB_Displayed_H_Ecpm",  // 174
    "Admob_SB_Displayed_M_Ecpm",
    "Admob_SB_Displayed_L_Ecpm",
    "Admob_AB_Displayed_H_Ecpm",  // 177
    "Admob_AB_Displayed_M_Ecpm",
    "Admob_AB_Displayed_L_Ecpm",
    "Admob_SMB_Displayed_H_Ecpm",  // 180
    "Admob_SMB_Displayed_M_Ecpm",
    "Admob_SMB_Displayed_L_Ecpm",
    "Admob_MB_Displayed_H_Ecpm",  // 183
    "Admob_MB_Displayed_M_Ecpm",
    "Admob_MB_Displayed_L_Ecpm",
    "",  // 186
    "",
    "",
    "",  // 189
    "",
    "",
    "",  // 192
    "",
    "",
    "",  // 195
    "",
    "",
    "",  // 198
    "",
    "",
    "",  // 201
    "",
    "Tolva >> Admob_iad_ShowCall_Offline",  // 204
};

// Stops the build when the declared count is no longer one more than RewardOFline, so the two have
// to change together. The length of the table is not measured here: it follows kOffline.
static_assert(kAdmobGAEventCount == int(AdmobGAEvents::RewardOFline) + 1);

}  // namespace

// The returned view points at a string literal, so it stays valid for the whole run and a caller
// may keep it without copying.
std::string_view AdmobGA_Helper::event_name(AdmobGAEvents log) {
    const int value = int(log);
    // Both ends are tested because a cast can carry a number that has no enumerator, and indexing
    // with it would read outside the table. With kOffline at 205, the values -1 and 206 both give
    // an empty view.
    if (value < 0 || value > kOffline)
        return {};
    // A place inside the range may still hold "", so callers have to test for an empty result
    // rather than rely on the range alone.
    return kEventNames[value];
}

// The engine is passed in on each call, so this helper holds no reference to it.
void AdmobGA_Helper::GA_Log(Engine& engine, AdmobGAEvents log) {
    const std::string_view name = event_name(log);
    // Covers both cases at once: a value outside the table and a value whose place holds "".
    // Neither leaves a line in the log.
    if (name.empty())
        return;
    // The offline show call is the one line that does not go through LogGAEvent.
    if (log == AdmobGAEvents::InterstialOffline) {
        engine.log().log(name);
        return;
    }
    LogGAEvent(engine, name);
}

void AdmobGA_Helper::LogGAEvent(Engine& engine, std::string_view name) {
    // The name is written as it comes, with no test for an empty one; GA_Log has already dropped
    // those, but a direct caller has to do so itself.
    engine.log().log(name);
}

}  // namespace vexo
