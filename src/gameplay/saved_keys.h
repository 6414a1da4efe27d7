#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/key_value_store.h"

namespace vexo {

// The saved progress keys: one table of every key the game reads or writes, with its value
// type and the value a reader gets before it was ever written. Code names keys only
// through these constants, so no key is spelled twice.
enum class SavedKeyType { Int, Text };

struct SavedKey {
    std::string_view name;
    SavedKeyType type;
    int32_t fallback;  // integer keys: the value of a key never written

    int32_t read(const KeyValueStore& store) const { return store.get_int(name, fallback); }
    void write(KeyValueStore& store, int32_t value) const { store.set_int(name, value); }
};

// Keys that are a prefix followed by a number in decimal ("unlockedlevels" + mode,
// "Robo" + model), without a separator.
struct SavedKeyFamily {
    std::string_view prefix;
    int32_t fallback;

    std::string name(int number) const { return std::string(prefix) + std::to_string(number); }
    int32_t read(const KeyValueStore& store, int number) const {
        return store.get_int(name(number), fallback);
    }
    void write(KeyValueStore& store, int number, int32_t value) const {
        store.set_int(name(number), value);
    }
};

namespace keys {
inline constexpr SavedKey tt_coin{"tt_coin", SavedKeyType::Int, 0};
inline constexpr SavedKey Score{"Score", SavedKeyType::Int, 0};
inline constexpr SavedKey level_No{"level_No", SavedKeyType::Int, 0};
inline constexpr SavedKey Mod_no{"Mod_no", SavedKeyType::Int, 0};
inline constexpr SavedKeyFamily unlockedlevels{"unlockedlevels", 0};
inline constexpr SavedKey LevelPurchased{"LevelPurchased", SavedKeyType::Int, 0};
inline constexpr SavedKey UnlockedLevels{"UnlockedLevels", SavedKeyType::Int, 1};
inline constexpr SavedKey TotalCoins{"TotalCoins", SavedKeyType::Int, 0};
inline constexpr SavedKey CurrentRobo{"CurrentRobo", SavedKeyType::Int, 0};
inline constexpr SavedKeyFamily Robo{"Robo", 0};
inline constexpr SavedKey Robo_Chg{"Robo_Chg", SavedKeyType::Int, 0};
inline constexpr SavedKey Reward{"Reward", SavedKeyType::Int, 0};
inline constexpr SavedKey Policy{"Policy", SavedKeyType::Int, 0};
inline constexpr SavedKey Music{"Music", SavedKeyType::Int, 0};
inline constexpr SavedKey Shop{"Shop", SavedKeyType::Int, 0};
inline constexpr SavedKey RemoveAds{"RemoveAds", SavedKeyType::Int, 0};
inline constexpr SavedKey Subscription{"Subscription", SavedKeyType::Int, 0};
inline constexpr SavedKey canShowAppOpen{"canShowAppOpen", SavedKeyType::Int, 0};
inline constexpr SavedKey LoadReward{"LoadReward", SavedKeyType::Int, 0};
inline constexpr SavedKey unLock_Mode_AD{"unLock_Mode_AD", SavedKeyType::Int, 0};

// The fixed keys, for listings and checks.
inline constexpr SavedKey all[] = {
    tt_coin,    Score,       level_No,     Mod_no,         LevelPurchased, UnlockedLevels,
    TotalCoins, CurrentRobo, Robo_Chg,     Reward,         Policy,         Music,
    Shop,       RemoveAds,   Subscription, canShowAppOpen, LoadReward,     unLock_Mode_AD};
inline constexpr SavedKeyFamily families[] = {unlockedlevels, Robo};
}  // namespace keys

// Per-item unlock flags of the lock buttons are named by scene data; they read 0 by default.
inline int32_t read_item_flag(const KeyValueStore& store, std::string_view item_name) {
    return store.get_int(item_name, 0);
}

}  // namespace vexo
