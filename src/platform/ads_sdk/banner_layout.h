#pragma once

#include "platform/ads_sdk/ad_types.h"

namespace vexo::ads {

// A rectangle on the reference canvas: 1920x1080 units, origin at the top left, y down.
struct CanvasRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    // Edges left and top inside, right and bottom outside.
    bool contains(double px, double py) const {
        return px >= x && px < x + width && py >= y && py < y + height;
    }
    bool operator==(const CanvasRect&) const = default;
};

inline constexpr double kCanvasWidth = 1920;
inline constexpr double kCanvasHeight = 1080;
// The reference canvas stands for a landscape phone of 640x360 dp (a 1080p screen at
// three pixels per dp), so banners take the share of it they take on such a phone.
inline constexpr double kCanvasUnitsPerDp = 3;

struct DpSize {
    double width = 0;
    double height = 0;
    bool operator==(const DpSize&) const = default;
};

// The banner's size in dp on that phone: 320x50, 300x250, and the full-width adaptive
// and smart banners at the heights they get on a 360 dp tall screen.
DpSize banner_size_dp(BannerSize size);
// Where the banner sits on the reference canvas: centred on its edge, in its corner, or
// in the middle.
CanvasRect banner_rect(BannerSize size, BannerPosition position);

}  // namespace vexo::ads
