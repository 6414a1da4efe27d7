/*
 * Turns ad errors, adapter states and banner settings into text. The enum overloads return views
 * of string literals, which stay valid for the whole run, so callers need not copy them.
 */
#include "platform/ads_sdk/ad_types.h"

#include <fmt/format.h>

namespace vexo::ads {

std::string AdError::text() const {
    return fmt::format("Code: {}, Message: {}", code, message);
}

std::string_view to_string(AdapterState state) {
    // Any state other than Ready reads as NotReady.
    return state == AdapterState::Ready ? "Ready" : "NotReady";
}

std::string_view to_string(BannerSize size) {
    switch (size) {
        case BannerSize::Banner:
            return "Banner";
        case BannerSize::MediumRectangle:
            return "MediumRectangle";
        case BannerSize::Adaptive:
            return "Adaptive";
        case BannerSize::Smart:
            return "Smart";
    }
    // Reached only by a value outside the enumerators, such as a cast integer. Leaving out a
    // default label lets compilers warn when a new size has no case.
    return "?";
}

std::string_view to_string(BannerPosition position) {
    switch (position) {
        case BannerPosition::Top:
            return "Top";
        case BannerPosition::Bottom:
            return "Bottom";
        case BannerPosition::TopLeft:
            return "TopLeft";
        case BannerPosition::TopRight:
            return "TopRight";
        case BannerPosition::BottomLeft:
            return "BottomLeft";
        case BannerPosition::BottomRight:
            return "BottomRight";
        case BannerPosition::Center:
            return "Center";
    }
    return "?";
}

}  // namespace vexo::ads
