#pragma once

#include <memory>

#include "ads/mediation/ad_report.h"
#include "ads/mediation/ads_sdk.h"

namespace vexo {

// Report-only handlers on an ad object. They count what the SDK raises (on its thread),
// whatever the game's own handlers make of it: those act on the current tier only.
// Attach them once per object.

// Interstitials, videos and rewarded ads.
template <class Ad>
requires requires(Ad& ad) {
    ad.on_ad_opening;
}
void report_full_screen_ad(Ad& ad, AdFormat format, Tier tier) {
    ad.on_ad_opening.add([format, tier] { AdReport::count(format, tier, AdCounter::Shows); });
    ad.on_ad_failed_to_show.add([format, tier](const ads::AdError&) {
        AdReport::count(format, tier, AdCounter::FailedShows);
    });
    ad.on_paid_event.add([format, tier](const ads::AdValue& value) {
        AdReport::paid(format, tier, value.currency_code, value.value_micros);
    });
}

// Rewarded interstitials and app-open ads.
template <class Ad>
requires requires(Ad& ad) {
    ad.on_ad_did_present_full_screen_content;
}
void report_full_screen_ad(Ad& ad, AdFormat format, Tier tier) {
    ad.on_ad_did_present_full_screen_content.add(
        [format, tier] { AdReport::count(format, tier, AdCounter::Shows); });
    ad.on_ad_failed_to_present_full_screen_content.add([format, tier](const ads::AdError&) {
        AdReport::count(format, tier, AdCounter::FailedShows);
    });
    ad.on_paid_event.add([format, tier](const ads::AdValue& value) {
        AdReport::paid(format, tier, value.currency_code, value.value_micros);
    });
}

// Banners: a loaded banner that is not hidden is on screen (a show); the paid event is the
// impression; the opening is the player's tap.
inline void report_banner(ads::BannerView& banner, AdFormat format, Tier tier,
                          const std::weak_ptr<ads::BannerView>& watched) {
    banner.on_ad_loaded.add([format, tier, watched] {
        const std::shared_ptr<ads::BannerView> loaded = watched.lock();
        if (loaded && loaded->is_visible())
            AdReport::count(format, tier, AdCounter::Shows);
    });
    banner.on_paid_event.add([format, tier](const ads::AdValue& value) {
        AdReport::paid(format, tier, value.currency_code, value.value_micros);
    });
    banner.on_ad_opening.add([format, tier] { AdReport::count(format, tier, AdCounter::Clicks); });
}

}  // namespace vexo
