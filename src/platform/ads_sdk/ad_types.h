#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vexo::ads {

// A load request. The game always sends an empty one: no keywords, no extras.
struct AdRequest {};

// Why a load or a show failed. The game logs `text()` and, for a few lines, the message.
struct AdError {
    // Load failures.
    static constexpr int kInternalError = 0;
    static constexpr int kNetworkError = 2;
    static constexpr int kNoFill = 3;
    // Show failures.
    static constexpr int kShowFailed = 10;
    static constexpr int kAdNotReady = 11;
    static constexpr int kFullScreenAdShowing = 12;

    int code = kInternalError;
    std::string message;

    // "Code: 3, Message: No fill."
    std::string text() const;
    const std::string& get_message() const { return message; }
    bool operator==(const AdError&) const = default;
};

// The revenue of one impression, as the paid event reports it.
struct AdValue {
    static constexpr int kUnknown = 0;
    static constexpr int kEstimated = 1;
    static constexpr int kPublisherProvided = 2;
    static constexpr int kPrecise = 3;

    std::string currency_code;
    int64_t value_micros = 0;
    int precision = kUnknown;
    bool operator==(const AdValue&) const = default;
};

struct Reward {
    std::string type;
    double amount = 0;
    bool operator==(const Reward&) const = default;
};

enum class AdapterState { NotReady = 0, Ready = 1 };

struct AdapterStatus {
    std::string class_name;
    AdapterState state = AdapterState::NotReady;
    std::string description;
    bool operator==(const AdapterStatus&) const = default;
};

// The adapters in the order the plan lists them; the game walks it in that order.
using AdapterStatusMap = std::vector<AdapterStatus>;

// Small (320x50), medium rectangle (300x250), small anchored adaptive, small smart.
enum class BannerSize { Banner, MediumRectangle, Adaptive, Smart };
enum class BannerPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
// The positions as scripts name them, in the enumeration's order.
inline constexpr std::string_view kBannerPositionWords[] = {
    "top", "bottom", "top_left", "top_right", "bottom_left", "bottom_right", "center"};

// The width a caller passes to ask for a banner as wide as the screen.
inline constexpr int kFullWidth = -1;
// The anchored adaptive size for the current orientation. Headless there is one screen,
// so every width gives the same size.
inline constexpr BannerSize anchored_adaptive_banner_size(int /*width*/) {
    return BannerSize::Adaptive;
}

// App-open ads are loaded for a screen orientation.
enum class ScreenOrientation { Portrait, LandscapeLeft, LandscapeRight };

std::string_view to_string(AdapterState state);
std::string_view to_string(BannerSize size);
std::string_view to_string(BannerPosition position);

}  // namespace vexo::ads
