/*
 * Checks the numeric value of each AdmobGAEvents enumerator and the exact text that
 * AdmobGA_Helper::GA_Log writes for it. A hand-written table holds the expected numbers and names;
 * the first test walks it row by row, and for each value a helper builds a new engine, logs that
 * one event and reads the lines back. No state passes between values. The second test sends
 * numbers that lie outside the table and expects silence. The table must stay ascending without
 * gaps, because the running count compared with kAdmobGAEventCount depends on it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/mediation/admob_ga_events.h"
#include "platform/engine/engine.h"

namespace vexo {
namespace {

using E = AdmobGAEvents;

// The catalogue as its table reads, row by row: the first value of a row, its enumerators
// and the event names written for them ("" where nothing is written).
struct Row {
    // Number of values[0]; the entry at index i must have the number first + i. In the row that
    // starts at 188, for example, the four enumerators have to be 188, 189, 190 and 191, and the
    // next row has to start at 192.
    int first;
    // In numeric order, which is also the order of the names. A row need not hold three tiers: 0
    // and 125 stand alone, 101 groups three ad formats and 188 four banner kinds, so loops must go
    // by size().
    std::vector<E> values;
    // Parallel to values and of the same length, so a silent enumerator keeps its place with an
    // empty string instead of being left out. The row at 23 shows it: 23 writes
    // Admob_rAd_Loaded_H_Ecpm, while 24 and 25 are expected to write no line.
    std::vector<std::string> names;
};

const std::vector<Row>& catalogue() {
    // Built on the first call and kept until the program ends, which keeps the returned reference
    // valid. The names are spelled out in full, as no single pattern would produce them: 17 ends
    // in H_Ecpm but 20 in H_ECPM, 95 and 96 have names but 97 has none, and 205 carries a Tolva
    // prefix. When a row is inserted, the first value of each later row has to move up by the new
    // row's size, or the order check in the test fails.
    static const std::vector<Row> rows = {
        {0, {E::Initializing}, {"Admob_Initializing"}},
        {1, {E::Initialized}, {"Admob_Initialized"}},
        {2,
         {E::LoadInterstitialHighAd, E::LoadInterstitialMediumAd, E::LoadInterstitialLowAd},
         {"Admob_iAd_Request_H_Ecpm", "Admob_iAd_Request_M_Ecpm", "Admob_iAd_Request_L_Ecpm"}},
        {5,
         {E::LoadVideoAd_High_ECPM, E::LoadVideoAd_Medium_ECPM, E::LoadVideoAd_Low_ECPM},
         {"Admob_vAd_Request_H_Ecpm", "Admob_vAd_Request_M_Ecpm", "Admob_vAd_Request_L_Ecpm"}},
        {8,
         {E::LoadRewardedAd_H_Ecpm, E::LoadRewardedAd_M_Ecpm, E::LoadRewardedAd_L_Ecpm},
         {"Admob_rAd_Request_H_Ecpm", "Admob_rAd_Request_M_Ecpm", "Admob_rAd_Request_L_Ecpm"}},
        {11,
         {E::LoadRewardedInterstitialAd_H_ECPM, E::LoadRewardedInterstitialAd_M_ECPM,
          E::LoadRewardedInterstitialAd_L_ECPM},
         {"", "", ""}},
        {14, {E::LoadAppOpenHighAd, E::LoadAppOpenMediumAd, E::LoadAppOpenLowAd}, {"", "", ""}},
        {17,
         {E::InterstitialAdLoadedHigh, E::InterstitialAdLoadedMedium, E::InterstitialAdLoadedLow},
         {"Admob_iAd_Loaded_H_Ecpm", "Admob_iAd_Loaded_M_Ecpm", "Admob_iAd_Loaded_L_Ecpm"}},
        {20,
         {E::VideoAdLoaded_H_ECPM, E::VideoAdLoaded_M_ECPM, E::VideoAdLoaded_L_ECPM},
         {"Admob_vAd_Loaded_H_ECPM", "Admob_vAd_Loaded_M_ECPM", "Admob_vAd_Loaded_L_ECPM"}},
        {23,
         {E::RewardedAdLoaded_H_Ecpm, E::RewardedAdLoaded_M_Ecpm, E::RewardedAdLoaded_L_Ecpm},
         {"Admob_rAd_Loaded_H_Ecpm", "", ""}},
        {26,
         {E::RewardedInterstitialLoaded_H_Ecpm, E::RewardedInterstitialLoaded_M_Ecpm,
          E::RewardedInterstitialLoaded_L_Ecpm},
         {"", "", ""}},
        {29,
         {E::AppOpenAdLoadedHigh, E::AppOpenAdLoadedMedium, E::AppOpenAdLoadedLow},
         {"", "", ""}},
        {32,
         {E::ShowInterstitialAdHigh, E::ShowInterstitialAdMedium, E::ShowInterstitialAdLow},
         {"Admob_iAd_ShowCall_H_Ecpm", "Admob_iAd_ShowCall_M_Ecpm", "Admob_iAd_ShowCall_L_Ecpm"}},
        {35,
         {E::ShowVideoAd_H_ECPM, E::ShowVideoAd_M_ECPM, E::ShowVideoAd_L_ECPM},
         {"Admob_vAd_ShowCall_H_Ecpm", "Admob_vAd_ShowCall_M_Ecpm", "Admob_vAd_ShowCall_L_Ecpm"}},
        {38,
         {E::ShowRewardedAd_H_Ecpm, E::ShowRewardedAd_M_Ecpm, E::ShowRewardedAd_L_Ecpm},
         {"Admob_rAd_ShowCall_H_Ecpm", "Admob_rAd_ShowCall_M_Ecpm", "Admob_rAd_ShowCall_L_Ecpm"}},
        {41,
         {E::ShowRewardedInterstitialAd_H_ECPM, E::ShowRewardedInterstitialAd_M_ECPM,
          E::ShowRewardedInterstitialAd_L_ECPM},
         {"", "", ""}},
        {44, {E::ShowAppOpenAdHigh, E::ShowAppOpenAdMedium, E::ShowAppOpenAdLow}, {"", "", ""}},
        {47,
         {E::InterstitialAdWillDisplayHigh, E::InterstitialAdWillDisplayMedium,
          E::InterstitialAdWillDisplayLow},
         {"Admob_iAd_WillDisplay_H_Ecpm", "Admob_iAd_WillDisplay_M_Ecpm",
          "Admob_iAd_WillDisplay_L_Ecpm"}},
        {50,
         {E::VideoAdWillDisplay_H_ECPM, E::VideoAdWillDisplay_M_ECPM, E::VideoAdWillDisplay_L_ECPM},
         {"Admob_vAd_WillDisplay_H_Ecpm", "Admob_vAd_WillDisplay_M_Ecpm",
          "Admob_vAd_WillDisplay_L_Ecpm"}},
        {53,
         {E::RewardedAdWillDisplay_H_Ecpm, E::RewardedAdWillDisplay_M_Ecpm,
          E::RewardedAdWillDisplay_L_Ecpm},
         {"Admob_rAd_WillDisplay_H_Ecpm", "Admob_rAd_WillDisplay_M_Ecpm",
          "Admob_rAd_WillDisplay_L_Ecpm"}},
        {56,
         {E::RewardedInterstitialAdWillDisplay_H_ECPM, E::RewardedInterstitialAdWillDisplay_M_ECPM,
          E::RewardedInterstitialAdWillDisplay_L_ECPM},
         {"", "", ""}},
        {59,
         {E::AppOpenAdWillDisplayHigh, E::AppOpenAdWillDisplayMedium, E::AppOpenAdWillDisplayLow},
         {"", "", ""}},
        {62,
         {E::InterstitialAdDisplayedHigh, E::InterstitialAdDisplayedMedium,
          E::InterstitialAdDisplayedLow},
         {"Admob_iAd_Displayed_H_Ecpm", "Admob_iAd_Displayed_M_Ecpm",
          "Admob_iAd_Displayed_L_Ecpm"}},
        {65,
         {E::VideoAdDisplayed_H_ECPM, E::VideoAdDisplayed_M_ECPM, E::VideoAdDisplayed_L_ECPM},
         {"Admob_vAd_Displayed_H_Ecpm", "Admob_vAd_Displayed_M_Ecpm",
          "Admob_vAd_Displayed_L_Ecpm"}},
        {68,
         {E::RewardedAdDisplayed_H_Ecpm, E::RewardedAdDisplayed_M_Ecpm,
          E::RewardedAdDisplayed_L_Ecpm},
         {"Admob_rAd_Displayed_H_Ecpm", "Admob_rAd_Displayed_M_Ecpm",
          "Admob_rAd_Displayed_L_Ecpm"}},
        {71,
         {E::RewardedInterstitialAdDisplayed_H_ECPM, E::RewardedInterstitialAdDisplayed_M_ECPM,
          E::RewardedInterstitialAdDisplayed_L_ECPM},
         {"", "", ""}},
        {74,
         {E::AppOpenAdDisplayedHigh, E::AppOpenAdDisplayedMedium, E::AppOpenAdDisplayedLow},
         {"", "", ""}},
        {77,
         {E::InterstitialAdNoInventoryHigh, E::InterstitialAdNoInventoryMedium,
          E::InterstitialAdNoInventorylow},
         {"Admob_iAd_NoInventory_H_Ecpm", "Admob_iAd_NoInventory_M_Ecpm",
          "Admob_iAd_NoInventory_L_Ecpm"}},
        {80,
         {E::VideoAdNoInventory_H_ECPM, E::VideoAdNoInventory_M_ECPM, E::VideoAdNoInventory_L_ECPM},
         {"Admob_vAd_NoInventory_H_Ecpm", "Admob_vAd_NoInventory_M_Ecpm",
          "Admob_vAd_NoInventory_L_Ecpm"}},
        {83,
         {E::RewardedAdNoInventory_H_ECPM, E::RewardedAdNoInventory_M_ECPM,
          E::RewardedAdNoInventory_L_ECPM},
         {"Admob_rAd_NoInventory_H_Ecpm", "Admob_rAd_NoInventory_M_Ecpm",
          "Admob_rAd_NoInventory_L_Ecpm"}},
        {86,
         {E::RewardedInterstitialNoInventory_H_ECPM, E::RewardedInterstitialNoInventory_M_ECPM,
          E::RewardedInterstitialNoInventory_L_ECPM},
         {"", "", ""}},
        {89,
         {E::AppOpenAdNoInventoryHigh, E::AppOpenAdNoInventoryMedium, E::AppOpenAdNoInventorylow},
         {"", "", ""}},
        {92,
         {E::RewardedAdStarted_H_ECPM, E::RewardedAdStarted_M_ECPM, E::RewardedAdStarted_L_ECPM},
         {"Admob_rAd_Started_H_Ecpm", "Admob_rAd_Started_M_Ecpm", "Admob_rAd_Started_L_Ecpm"}},
        {95,
         {E::RewardedAdReward_H_ECPM, E::RewardedAdReward_M_ECPM, E::RewardedAdReward_L_ECPM},
         {"Admob_rAd_Reward_H_Ecpm", "Admob_rAd_Reward_M_Ecpm", ""}},
        {98,
         {E::RewardedInterstitialAdReward_H_ECPM, E::RewardedInterstitialAdReward_M_ECPM,
          E::RewardedInterstitialAdReward_L_ECPM},
         {"", "", ""}},
        {101,
         {E::InterstitialAdClicked, E::VideoAdClicked, E::RewardedAdClicked},
         {"Admob_iAd_Clicked", "Admob_vAd_Clicked", "Admob_rAd_Clicked"}},
        {104,
         {E::RewardedInterstitialClicked_H_ECPM, E::RewardedInterstitialClicked_M_ECPM,
          E::RewardedInterstitialClicked_L_ECPM},
         {"", "", ""}},
        {107,
         {E::AppOpenAdClicked_H_ECPM, E::AppOpenAdClicked_M_ECPM, E::AppOpenAdClicked_L_ECPM},
         {"", "", ""}},
        {110,
         {E::InterstitialAdClosed_High_ECPM, E::InterstitialAdClosed_Medium_ECPM,
          E::InterstitialAdClosed_Low_ECPM},
         {"Admob_iAd_Closed_H_Ecpm", "Admob_iAd_Closed_M_Ecpm", "Admob_iAd_Closed_L_Ecpm"}},
        {113,
         {E::VideoAdClosed_High_ECPM, E::VideoAdClosed_Medium_ECPM, E::VideoAdClosed_Low_ECPM},
         {"Admob_vAd_Closed_H_Ecpm", "Admob_vAd_Closed_M_Ecpm", "Admob_vAd_Closed_L_Ecpm"}},
        {116,
         {E::RewardedAdClosed_H_ECPM, E::RewardedAdClosed_M_ECPM, E::RewardedAdClosed_L_ECPM},
         {"Admob_rAd_Closed_H_Ecpm", "Admob_rAd_Closed_M_Ecpm", "Admob_rAd_Closed_L_Ecpm"}},
        {119,
         {E::RewardedInterstitialAdClosed_H_ECPM, E::RewardedInterstitialAdClosed_M_ECPM,
          E::RewardedInterstitialAdClosed_L_ECPM},
         {"", "", ""}},
        {122,
         {E::AppOpenAdClosed_High_ECPM, E::AppOpenAdClosed_Medium_ECPM,
          E::AppOpenAdClosed_Low_ECPM},
         {"", "", ""}},
        {125, {E::AdaptersInitialized}, {"Admob_Adapters_Initialized"}},
        {126, {E::AdaptersNotInitialized}, {"Admob_Adapters_NotInitialized"}},
        {127, {E::RewardedAdFailedToShow}, {"Admob_rAd_RewardFailedToShow"}},
        {128,
         {E::LoadSmallBanner_H_Ecpm, E::LoadSmallBanner_M_Ecpm, E::LoadSmallBanner_L_Ecpm},
         {"Admob_SB_Request_H_Ecpm", "Admob_SB_Request_M_Ecpm", "Admob_SB_Request_L_Ecpm"}},
        {131,
         {E::LoadSmallAdaptiveBanner_H_Ecpm, E::LoadSmallAdaptiveBanner_M_Ecpm,
          E::LoadSmallAdaptiveBanner_L_Ecpm},
         {"Admob_AB_Request_H_Ecpm", "Admob_AB_Request_M_Ecpm", "Admob_AB_Request_L_Ecpm"}},
        {134,
         {E::LoadSmallSmartBanner_H_Ecpm, E::LoadSmallSmartBanner_M_Ecpm,
          E::LoadSmallSmartBanner_L_Ecpm},
         {"Admob_SMB_Request_H_Ecpm", "Admob_SMB_Request_M_Ecpm", "Admob_SMB_Request_L_Ecpm"}},
        {137,
         {E::LoadMediumBanner_H_Ecpm, E::LoadMediumBanner_M_Ecpm, E::LoadMediumBanner_L_Ecpm},
         {"Admob_MB_Request_H_Ecpm", "Admob_MB_Request_M_Ecpm", "Admob_MB_Request_L_Ecpm"}},
        {140,
         {E::ShowSmallBanner_H_Ecpm, E::ShowSmallBanner_M_Ecpm, E::ShowSmallBanner_L_Ecpm},
         {"Admob_SB_ShowCall_H_Ecpm", "Admob_SB_ShowCall_M_Ecpm", "Admob_SB_ShowCall_L_Ecpm"}},
        {143,
         {E::ShowSmallAdaptiveBanner_H_Ecpm, E::ShowSmallAdaptiveBanner_M_Ecpm,
          E::ShowSmallAdaptiveBanner_L_Ecpm},
         {"Admob_AB_ShowCall_H_Ecpm", "Admob_AB_ShowCall_M_Ecpm", "Admob_AB_ShowCall_L_Ecpm"}},
        {146,
         {E::ShowSmallSmartBanner_H_Ecpm, E::ShowSmallSmartBanner_M_Ecpm,
          E::ShowSmallSmartBanner_L_Ecpm},
         {"Admob_SMB_ShowCall_H_Ecpm", "Admob_SMB_ShowCall_M_Ecpm", "Admob_SMB_ShowCall_L_Ecpm"}},
        {149,
         {E::ShowMediumBanner_H_Ecpm, E::ShowMediumBanner_M_Ecpm, E::ShowMediumBanner_L_Ecpm},
         {"Admob_MB_ShowCall_H_Ecpm", "Admob_MB_ShowCall_M_Ecpm", "Admob_MB_ShowCall_L_Ecpm"}},
        {152,
         {E::SmallBannerLoaded_H_Ecpm, E::SmallBannerLoaded_M_Ecpm, E::SmallBannerLoaded_L_Ecpm},
         {"Admob_SB_Loaded_H_Ecpm", "Admob_SB_Loaded_M_Ecpm", "Admob_SB_Loaded_L_Ecpm"}},
        {155,
         {E::SmallAdaptiveBannerLoaded_H_Ecpm, E::SmallAdaptiveBannerLoaded_M_Ecpm,
          E::SmallAdaptiveBannerLoaded_L_Ecpm},
         {"Admob_AB_Loaded_H_Ecpm", "Admob_AB_Loaded_M_Ecpm", "Admob_AB_Loaded_L_Ecpm"}},
        {158,
         {E::SmallSmartBannerLoaded_H_Ecpm, E::SmallSmartBannerLoaded_M_Ecpm,
          E::SmallSmartBannerLoaded_L_Ecpm},
         {"Admob_SMB_Loaded_H_Ecpm", "Admob_SMB_Loaded_M_Ecpm", "Admob_SMB_Loaded_L_Ecpm"}},
        {161,
         {E::MediumBannerLoaded_H_Ecpm, E::MediumBannerLoaded_M_Ecpm, E::MediumBannerLoaded_L_Ecpm},
         {"Admob_MB_Loaded_H_Ecpm", "Admob_MB_Loaded_M_Ecpm", "Admob_MB_Loaded_L_Ecpm"}},
        {164,
         {E::SmallBannerNoInventory_H_Ecpm, E::SmallBannerNoInventory_M_Ecpm,
          E::SmallBannerNoInventory_L_Ecpm},
         {"Admob_SB_NoInventory_H_Ecpm", "Admob_SB_NoInventory_M_Ecpm",
          "Admob_SB_NoInventory_L_Ecpm"}},
        {167,
         {E::SmallAdaptiveBannerNoInventory_H_Ecpm, E::SmallAdaptiveBannerNoInventory_M_Ecpm,
          E::SmallAdaptiveBannerNoInventory_L_Ecpm},
         {"Admob_AB_NoInventory_H_Ecpm", "Admob_AB_NoInventory_M_Ecpm",
          "Admob_AB_NoInventory_L_Ecpm"}},
        {170,
         {E::SmallSmartBannerNoInventory_H_Ecpm, E::SmallSmartBannerNoInventory_M_Ecpm,
          E::SmallSmartBannerNoInventory_L_Ecpm},
         {"Admob_SMB_NoInventory_H_Ecpm", "Admob_SMB_NoInventory_M_Ecpm",
          "Admob_SMB_NoInventory_L_Ecpm"}},
        {173,
         {E::MediumBannerNoInventory_H_Ecpm, E::MediumBannerNoInventory_M_Ecpm,
          E::MediumBannerNoInventory_L_Ecpm},
         {"Admob_MB_NoInventory_H_Ecpm", "Admob_MB_NoInventory_M_Ecpm",
          "Admob_MB_NoInventory_L_Ecpm"}},
        {176,
         {E::SmallBannerDisplayed_H_Ecpm, E::SmallBannerDisplayed_M_Ecpm,
          E::SmallBannerDisplayed_L_Ecpm},
         {"Admob_SB_Displayed_H_Ecpm", "Admob_SB_Displayed_M_Ecpm", "Admob_SB_Displayed_L_Ecpm"}},
        {179,
         {E::SmallAdaptiveBannerDisplayed_H_Ecpm, E::SmallAdaptiveBannerDisplayed_M_Ecpm,
          E::SmallAdaptiveBannerDisplayed_L_Ecpm},
         {"Admob_AB_Displayed_H_Ecpm", "Admob_AB_Displayed_M_Ecpm", "Admob_AB_Displayed_L_Ecpm"}},
        {182,
         {E::SmallSmartBannerDisplayed_H_Ecpm, E::SmallSmartBannerDisplayed_M_Ecpm,
          E::SmallSmartBannerDisplayed_L_Ecpm},
         {"Admob_SMB_Displayed_H_Ecpm", "Admob_SMB_Displayed_M_Ecpm",
          "Admob_SMB_Displayed_L_Ecpm"}},
        {185,
         {E::MediumBannerDisplayed_H_Ecpm, E::MediumBannerDisplayed_M_Ecpm,
          E::MediumBannerDisplayed_L_Ecpm},
         {"Admob_MB_Displayed_H_Ecpm", "Admob_MB_Displayed_M_Ecpm", "Admob_MB_Displayed_L_Ecpm"}},
        {188,
         {E::SmallBannerClicked, E::SmallAdaptiveBannerClicked, E::SmallSmartBannerClicked,
          E::MediumBannerClicked},
         {"", "", "", ""}},
        {192,
         {E::SmallBannerClosed_H_Ecpm, E::SmallBannerClosed_M_Ecpm, E::SmallBannerClosed_L_Ecpm},
         {"", "", ""}},
        {195,
         {E::SmallAdaptiveBannerClosed_H_Ecpm, E::SmallAdaptiveBannerClosed_M_Ecpm,
          E::SmallAdaptiveBannerClosed_L_Ecpm},
         {"", "", ""}},
        {198,
         {E::SmallSmartBannerClosed_H_Ecpm, E::SmallSmartBannerClosed_M_Ecpm,
          E::SmallSmartBannerClosed_L_Ecpm},
         {"", "", ""}},
        {201,
         {E::MediumBannerClosed_H_Ecpm, E::MediumBannerClosed_M_Ecpm, E::MediumBannerClosed_L_Ecpm},
         {"", "", ""}},
        {204, {E::SmallBannerOflline}, {""}},
        {205, {E::InterstialOffline}, {"Tolva >> Admob_iad_ShowCall_Offline"}},
        {206, {E::RewardOFline}, {""}},
    };
    return rows;
}

// What GA_Log writes for one value, read back from a fresh log.
std::vector<std::string> written_for(int value) {
    // A new engine for each call starts with a log of its own, so what earlier values wrote cannot
    // show up in this result. Sharing one engine would make the lines add up, and an expected
    // empty list would fail after the first named event.
    Engine engine;
    // The sink has to be in place before GA_Log runs, since lines() is read afterwards to find out
    // what was written.
    engine.log().add_memory_sink();
    // The parameter is an int and is cast here, so the same helper can also send numbers that have
    // no enumerator, such as -1 or 207.
    AdmobGA_Helper::GA_Log(engine, AdmobGAEvents(value));
    std::vector<std::string> out;
    // All lines are gathered, not just the first, so an event written twice or along with an extra
    // line gives a longer vector and fails the comparison. Only the text is kept; whatever else a
    // line records has no part in the result.
    for (const auto& line : engine.log().lines())
        out.push_back(line.text);
    // The texts are copies, so they remain usable after the engine and its log are destroyed on
    // return.
    return out;
}

TEST(AdEventCatalogue, EveryValueWritesTheNameOfItsRow) {
    // The value the coming row has to start with; it begins at 0 and, after each row, is one past
    // that row's last value.
    int next = 0;
    for (const Row& row : catalogue()) {
        // Fatal, because after a gap or overlap the numbers derived from first can no longer be
        // matched with the table's order. After the row at 2, next is 2 + 3 = 5; a following row
        // that started at 6 would leave out 5, and one that started at 4 would repeat a value.
        ASSERT_EQ(row.first, next) << "the rows must cover every value once, in order";
        // Fatal as well: the loop below is bounded by values but also indexes names, so a shorter
        // names list would be read past its end.
        ASSERT_EQ(row.values.size(), row.names.size());
        for (size_t i = 0; i < row.values.size(); ++i) {
            // The number comes from the row's position and not from the enumerator, so it serves
            // as an independent check of the enum. For the row at 128 and i = 2 it is 130, which
            // LoadSmallBanner_L_Ecpm must equal.
            const int value = row.first + int(i);
            EXPECT_EQ(int(row.values[i]), value) << "enumerator out of place at " << value;
            // An empty name becomes an empty vector, meaning no line at all, and not a vector
            // holding one empty string, which would demand a blank line. Both branches name the
            // vector type because the conditional operator can't take bare braces. Value 0 gives a
            // list with Admob_Initializing alone; value 11 gives an empty list.
            const std::vector<std::string> want = row.names[i].empty()
                                                      ? std::vector<std::string>{}
                                                      : std::vector<std::string>{row.names[i]};
            EXPECT_EQ(written_for(value), want) << "value " << value;
        }
        // Uses the row's own size, so rows of one, three or four entries need no special handling:
        // 188 + 4 = 192 and 204 + 1 = 205.
        next = row.first + int(row.values.size());
    }
    // After the last row, 206 with one entry, next is 207. Comparing it with the declared count
    // shows that the table is not short at the end, which the check at the start of each row can't
    // notice because no further row follows.
    EXPECT_EQ(next, kAdmobGAEventCount);
}

TEST(AdEventCatalogue, ValuesOutsideTheTableWriteNothing) {
    // -1 lies just below the first value and 207 just above the last one, 206; 1000 is far out.
    // The 207 is written as a literal, so if an event is added at the end it becomes a real value
    // and this list has to move up with kAdmobGAEventCount.
    for (int value : {-1, 207, 1000})
        EXPECT_TRUE(written_for(value).empty()) << value;
}

}  // namespace
}  // namespace vexo
