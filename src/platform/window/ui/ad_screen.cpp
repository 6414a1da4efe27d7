/*
 * Draws simulated ads into a draw list and routes clicks to them, both in reference canvas
 * coordinates. add_ad_items() lays down the visible banners and then the full-screen cover, so the
 * cover ends up on top. click_ads() asks in the opposite order: the cover first, then the banners
 * from last to first. The close button's rectangle comes from one function that drawing and
 * clicking share, so the two cannot drift apart.
 */
#include "platform/window/ui/ad_screen.h"

#include <fmt/format.h>

#include <cmath>

#include "platform/ads_sdk/mobile_ads.h"

namespace vexo::window::ui {

namespace {

// A format not listed here is shown under its own name, and the result is then a view of the
// argument's text.
std::string_view format_title(std::string_view format) {
    if (format == "interstitial")
        return "Interstitial ad";
    if (format == "rewarded")
        return "Rewarded video";
    if (format == "rewarded_interstitial")
        return "Rewarded interstitial";
    if (format == "app_open")
        return "App open ad";
    return format;
}

std::string_view banner_size_name(ads::BannerSize size) {
    switch (size) {
        case ads::BannerSize::Banner:
            return "banner";
        case ads::BannerSize::MediumRectangle:
            return "medium rectangle";
        case ads::BannerSize::Adaptive:
            return "adaptive banner";
        case ads::BannerSize::Smart:
            return "smart banner";
    }
    return "banner";
}

ReferenceRect reference_rect(const ads::CanvasRect& r) {
    return {float(r.x), float(r.y), float(r.width), float(r.height)};
}

void add_banner(const ads::VisibleBanner& banner, DrawList& list) {
    const ReferenceRect rect = reference_rect(banner.rect);
    list.add_quad(rect, {0.98f, 0.98f, 0.95f, 1}, {0.85f, 0.85f, 0.8f, 1}, QuadShape::Box);
    // The small badge every ad network puts in a corner.
    const ReferenceRect badge{rect.x, rect.y, std::min(rect.width * 0.25f, 72.0f),
                              std::min(rect.height * 0.4f, 40.0f)};
    // A 320 by 50 banner gets a 72 by 20 badge: a quarter of the width would be 80 but is capped
    // at 72, and 0.4 of the height is 20.
    list.add_quad(badge, {0.95f, 0.7f, 0.1f, 1}, QuadShape::Box);
    list.add_text(badge, "AD", {0.1f, 0.1f, 0.1f, 1}, 0, TextAlignment::Center);
    // The text box is centred vertically: a banner 50 high gets a box 35 high that starts 7.5
    // below its top.
    const float text_height = std::min(rect.height * 0.7f, 160.0f);
    list.add_owned_text({rect.x, rect.y + (rect.height - text_height) / 2, rect.width, text_height},
                        fmt::format("{}\n{}", banner_size_name(banner.size), banner.unit_id),
                        {0.15f, 0.15f, 0.2f, 1}, 0, TextAlignment::Center);
}

void add_cover(const ads::FullScreenAdOnScreen& ad, const TierOf& tier_of, DrawList& list) {
    constexpr float kW = 1920, kH = 1080;
    list.add_quad({0, 0, kW, kH}, {0.16f, 0.05f, 0.3f, 1}, {0.03f, 0.02f, 0.08f, 1},
                  QuadShape::Box);
    const Rgba white{1, 1, 1, 1}, soft{0.8f, 0.8f, 0.9f, 1};
    list.add_text({40, 40, 500, 60}, "Advertisement", soft, 36, TextAlignment::Left);
    list.add_text({260, 260, 1400, 160}, format_title(ad.format), white, 0, TextAlignment::Center);
    // `tier_of` may be empty, and calling an empty std::function throws, so it is tested first. An
    // empty tier leaves just the unit id on the line.
    const std::string tier = tier_of ? tier_of(ad.unit_id) : std::string();
    list.add_owned_text({260, 440, 1400, 70},
                        tier.empty() ? fmt::format("unit {}", ad.unit_id)
                                     : fmt::format("{} tier  -  unit {}", tier, ad.unit_id),
                        soft, 0, TextAlignment::Center);
    // Clamped at zero for an ad that stays past its planned time. Rounding up keeps the last
    // second visible: 30 planned and 27.4 elapsed leave 2.6, shown as 3, and 0 appears only when
    // no time is left.
    const double left = std::max(0.0, ad.planned_seconds - ad.seconds_on_screen);
    const int seconds = int(std::ceil(left));
    // The prefix covers both "rewarded" and "rewarded_interstitial".
    const bool rewarded = ad.format.starts_with("rewarded");
    list.add_owned_text(
        {260, 640, 1400, 110},
        rewarded ? fmt::format("Reward in {} s", seconds) : fmt::format("Ends in {} s", seconds),
        white, 0, TextAlignment::Center);
    // The time bar empties as the ad plays.
    const float share = ad.planned_seconds > 0 ? float(left / ad.planned_seconds) : 0;
    list.add_quad({460, 790, 1000, 24}, {1, 1, 1, 0.15f}, QuadShape::Rounded);
    list.add_quad({460, 790, 1000 * share, 24}, {0.95f, 0.7f, 0.1f, 1}, QuadShape::Rounded);
    if (ad.player_decides) {
        const ReferenceRect close = ad_close_button_rect();
        list.add_quad(close, {1, 1, 1, 0.9f}, {0.8f, 0.8f, 0.85f, 0.9f}, QuadShape::Disc);
        list.add_text(close, "\u2715", {0.1f, 0.1f, 0.15f, 1}, 0, TextAlignment::Center);
    }
}

}  // namespace

ReferenceRect ad_close_button_rect() {
    return {1780, 30, 110, 110};
}

void add_ad_items(const ads::MobileAds& ads, const TierOf& tier_of, DrawList& list) {
    for (const ads::VisibleBanner& banner : ads.visible_banners())
        add_banner(banner, list);
    if (const auto ad = ads.full_screen_ad_on_screen())
        add_cover(*ad, tier_of, list);
}

bool click_ads(ads::MobileAds& ads, float x, float y) {
    if (const auto ad = ads.full_screen_ad_on_screen()) {
        const ReferenceRect close = ad_close_button_rect();
        // The right and bottom edges are exclusive: the button spans x from 1780 up to but not
        // including 1890. Without `player_decides` no button is drawn, so its area does nothing
        // here either.
        if (ad->player_decides && x >= close.x && x < close.x + close.width && y >= close.y &&
            y < close.y + close.height)
            ads.close_full_screen_ad();
        // Taken even when the click missed the button, so nothing under the cover reacts.
        return true;
    }
    const std::vector<ads::VisibleBanner> banners = ads.visible_banners();
    // Banners are drawn first to last, so where two overlap the last one is on top and must get
    // the click.
    for (auto it = banners.rbegin(); it != banners.rend(); ++it)
        if (it->rect.contains(x, y)) {
            ads.click_banner(it->id);
            return true;
        }
    return false;
}

bool ad_covers_screen(const ads::MobileAds& ads) {
    return ads.full_screen_ad_showing();
}

}  // namespace vexo::window::ui
