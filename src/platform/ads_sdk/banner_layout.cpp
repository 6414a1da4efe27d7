/*
 * Turns a banner size and position into a rectangle on the reference canvas. banner_rect takes the
 * dp size from banner_size_dp, scales it to canvas units and places it in the space left over.
 */
#include "platform/ads_sdk/banner_layout.h"

namespace vexo::ads {

namespace {
// 1920 units at 3 per dp give 640 dp.
constexpr double kScreenWidthDp = kCanvasWidth / kCanvasUnitsPerDp;
}  // namespace

DpSize banner_size_dp(BannerSize size) {
    switch (size) {
        case BannerSize::Banner:
            return {320, 50};
        case BannerSize::MediumRectangle:
            return {300, 250};
        case BannerSize::Adaptive:
            // Anchored adaptive: the full width, 15% of the screen's height but 50 dp at
            // least.
            return {kScreenWidthDp, 54};
        case BannerSize::Smart:
            // Smart banners are 32 dp tall on screens up to 400 dp tall.
            return {kScreenWidthDp, 32};
    }
    // Reached only by a value outside the cases above, which gets the plain banner's size.
    return {320, 50};
}

CanvasRect banner_rect(BannerSize size, BannerPosition position) {
    const DpSize dp = banner_size_dp(size);
    CanvasRect rect;
    rect.width = dp.width * kCanvasUnitsPerDp;
    rect.height = dp.height * kCanvasUnitsPerDp;
    // right and bottom are the largest offsets that keep the banner on the canvas. A 320x50 dp
    // banner becomes 960x150 units, so right is 960, bottom 930 and the middle 480, 465.
    const double left = 0, right = kCanvasWidth - rect.width;
    const double top = 0, bottom = kCanvasHeight - rect.height;
    const double middle_x = right / 2, middle_y = bottom / 2;
    switch (position) {
        case BannerPosition::Top:
            rect.x = middle_x, rect.y = top;
            break;
        case BannerPosition::Bottom:
            rect.x = middle_x, rect.y = bottom;
            break;
        case BannerPosition::TopLeft:
            rect.x = left, rect.y = top;
            break;
        case BannerPosition::TopRight:
            rect.x = right, rect.y = top;
            break;
        case BannerPosition::BottomLeft:
            rect.x = left, rect.y = bottom;
            break;
        case BannerPosition::BottomRight:
            rect.x = right, rect.y = bottom;
            break;
        case BannerPosition::Center:
            rect.x = middle_x, rect.y = middle_y;
            break;
    }
    return rect;
}

}  // namespace vexo::ads
