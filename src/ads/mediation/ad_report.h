#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ads/mediation/tier.h"

namespace vexo {

// The kinds of ad the managers serve, as the report and the scenario commands name them.
enum class AdFormat {
    Interstitial,
    Video,
    SmallBanner,
    SmallAdaptiveBanner,
    SmallSmartBanner,
    MediumBanner,
    Rewarded,
    RewardedInterstitial,
    AppOpen,
    AppOpenManager,  // the single-slot AppOpenAdManager; it counts under the high tier
};
inline constexpr int kAdFormatCount = 10;

enum class AdCounter { Requests, Fills, NoFills, Shows, Rewards };
inline constexpr int kAdCounterCount = 5;

std::string_view format_name(AdFormat format);
std::optional<AdFormat> parse_format(std::string_view name);
std::optional<AdCounter> parse_counter(std::string_view name);

// What the ad managers did, per format and tier, counted where they act on it: a load
// handed to the SDK, a loaded ad, a unit without inventory, an ad on screen (a banner
// made visible), a reward paid. Process-wide like the rest of the ad state.
struct AdReport {
    static void count(AdFormat format, Tier tier, AdCounter counter);
    static int64_t get(AdFormat format, Tier tier, AdCounter counter);
    static void reset();
    // One line per format and tier that saw any request or show, with the fill rate.
    static std::string table();

  private:
    using Counts = std::array<int64_t, kAdCounterCount>;
    static inline std::array<std::array<Counts, 3>, kAdFormatCount> counts_{};
};

}  // namespace vexo
