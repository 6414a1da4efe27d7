#pragma once

#include <functional>
#include <string>

#include "platform/window/ui/draw_list.h"

namespace vexo::ads {
class MobileAds;
}

namespace vexo::window::ui {

using TierOf = std::function<std::string(const std::string& unit_id)>;

// Where the ad cover's close button is, on the reference canvas.
ReferenceRect ad_close_button_rect();

// The ads a player meets, over the canvases: the visible banners at their rectangles,
// then a full-screen ad's cover (its format, tier and unit id, the seconds it has left
// on screen and, when the player decides its end, a close button).
void add_ad_items(const ads::MobileAds& ads, const TierOf& tier_of, DrawList& list);

// A click at a reference point on the ads. True when the ads took it: a full-screen ad
// takes every click (its close button closes it early), a banner takes clicks on it.
bool click_ads(ads::MobileAds& ads, float x, float y);

// Whether a full-screen ad covers the screen, so nothing below it can be touched.
bool ad_covers_screen(const ads::MobileAds& ads);

}  // namespace vexo::window::ui
