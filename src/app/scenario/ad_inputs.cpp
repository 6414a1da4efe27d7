// The ad inputs only code could give before: the shows that take a reward callback, a
// tap on a banner by its format, and what banners the player sees.

#include <fmt/format.h>

#include <iterator>

#include "ads/mediation/admob_ads_manager.h"
#include "app/scenario/command_handlers.h"
#include "app/scenario/runner.h"
#include "platform/ads_sdk/ads_sdk.h"
#include "platform/engine/engine.h"

namespace vexo::scenario {

namespace {

// The units of a banner format in the ad manager's selected identifier record, every tier.
std::optional<std::vector<std::string>> banner_units(const AdmobAdsManager& manager,
                                                     const std::string& format) {
    // The record is read at each call, so a change to the manager's ADMOB_ID shows in the next
    // command. All three tiers are listed because the banner on screen may have come from any of
    // them.
    const AdmobId& ids = manager.ADMOB_ID;
    if (format == "banner")
        return std::vector<std::string>{ids.ADMOB_BANNER_AD_ID_HIGH__ECPM,
                                        ids.ADMOB_BANNER_AD_ID_MEDIUM__ECPM,
                                        ids.ADMOB_BANNER_AD_ID_LOW__ECPM};
    if (format == "medium_banner")
        return std::vector<std::string>{ids.ADMOB_MEDIUMBANNER_AD_ID_HIGH__ECPM,
                                        ids.ADMOB_MEDIUMBANNER_AD_ID_MEDIUM__ECPM,
                                        ids.ADMOB_MEDIUMBANNER_AD_ID_LOW__ECPM};
    return std::nullopt;
}

// The visible banners of FORMAT (the command's argument `at`), or an error.
Outcome visible_of_format(Runner& run, const std::string& format,
                          std::vector<ads::VisibleBanner>& out) {
    // Without a manager there are no unit ids to compare with, so this is an error even when the
    // word for the format is wrong as well.
    const AdmobAdsManager* manager = AdmobAdsManager::Instance.get();
    if (!manager)
        return Outcome::error(
            "there is no AdmobAdsManager to name the banner units: load the start-up scene first");
    const std::optional<std::vector<std::string>> units = banner_units(*manager, format);
    if (!units)
        return Outcome::error(fmt::format("FORMAT is banner or medium_banner, not \"{}\"", format));
    // Cleared only once the format is known; on an error `out` keeps what it held.
    out.clear();
    // A banner is assigned to a format by its unit id alone. If both formats had an id in common,
    // that banner would be found under either word.
    for (const ads::VisibleBanner& banner :
         run.engine().service<ads::MobileAds>().visible_banners())
        if (std::find(units->begin(), units->end(), banner.unit_id) != units->end())
            out.push_back(banner);
    return Outcome::ok();
}

// The enumerator's value is the index into the word table, so the table must keep the order of the
// enumerators.
std::string_view position_word(ads::BannerPosition position) {
    return ads::kBannerPositionWords[size_t(position)];
}

// Two banners read as "a" at top, "b" at bottom, with the ids in quotes; an empty list gives an
// empty string.
std::string described(const std::vector<ads::VisibleBanner>& banners) {
    std::string out;
    for (const ads::VisibleBanner& b : banners)
        out += fmt::format("{}\"{}\" at {}", out.empty() ? "" : ", ", b.unit_id,
                           position_word(b.position));
    return out;
}

}  // namespace

Outcome ads_show(Runner& run, const Command& c) {
    // Argument 0 is the word `show` itself, so exactly one more is wanted: the format.
    if (!c.has(1) || c.has(2))
        return Outcome::error(
            "usage: ads show interstitial|video|rewarded|rewarded_interstitial|app_open");
    AdmobAdsManager* manager = AdmobAdsManager::Instance.get();
    if (!manager)
        return Outcome::error(
            "there is no AdmobAdsManager to show ads: load the start-up scene first");
    const std::string& format = c.arg<std::string>(1);
    // The callback takes the engine's pointer and its own copy of the format, not references to
    // this call's locals, so it stays usable if the manager runs it after this command has
    // returned.
    Engine* engine = &run.engine();
    // The game hands these shows a callback for the reward; the script's one writes a line
    // that a script can expect.
    auto reward = [engine, format] {
        engine->log().log(fmt::format("Scenario: the {} reward callback ran", format));
    };
    // Ok means that the manager was asked to show the format. Whether an ad came up is not looked
    // at here, so a script has to check that with an expectation of its own. Only the two rewarded
    // formats take the callback.
    if (format == "interstitial")
        manager->ShowInterstitial();
    else if (format == "video")
        manager->ShowVideo();
    else if (format == "rewarded")
        manager->ShowRewardedVideo(reward);
    else if (format == "rewarded_interstitial")
        manager->ShowRewardedInterstitialAd(reward);
    else if (format == "app_open")
        manager->ShowAppOpenAd();
    else
        return Outcome::error(
            fmt::format("FORMAT is interstitial, video, rewarded, "
                        "rewarded_interstitial or app_open, not \"{}\"",
                        format));
    return Outcome::ok();
}

Outcome ads_tap(Runner& run, const Command& c) {
    if (!c.has(1) || c.has(2))
        return Outcome::error("usage: ads tap banner|medium_banner");
    std::vector<ads::VisibleBanner> banners;
    if (Outcome found = visible_of_format(run, c.arg<std::string>(1), banners);
        found.status != Outcome::Status::Ok)
        return found;
    // The tap needs exactly one banner of the format. With none there is nothing to click, and
    // with several the choice would be arbitrary, so the message lists their unit ids for `ads
    // click`.
    if (banners.empty())
        return Outcome::error(fmt::format("no {} is visible to tap", c.arg<std::string>(1)));
    if (banners.size() > 1)
        return Outcome::error(
            fmt::format("{} {} banners are visible ({}): tap one with ads click "
                        "\"UNIT_ID\"",
                        banners.size(), c.arg<std::string>(1), described(banners)));
    // The click goes by the id of the banner shown, not by its ad unit.
    run.engine().service<ads::MobileAds>().click_banner(banners.front().id);
    return Outcome::ok();
}

Outcome cmd_expect_banner(Runner& run, const Command& c) {
    std::vector<ads::VisibleBanner> banners;
    if (Outcome found = visible_of_format(run, c.arg<std::string>(0), banners);
        found.status != Outcome::Status::Ok)
        return found;
    // Anything but "visible" in argument 1 counts as wanting none visible.
    const bool want_visible = c.arg<std::string>(1) == "visible";
    if (c.has(2)) {
        const std::string& word = c.arg<std::string>(2);
        // An unknown word must stop here: the filter below would drop every banner for it, and an
        // expectation of none visible would then pass because of a typing mistake.
        if (std::find(std::begin(ads::kBannerPositionWords), std::end(ads::kBannerPositionWords),
                      word) == std::end(ads::kBannerPositionWords))
            return Outcome::error(fmt::format(
                "POSITION is top, bottom, top_left, top_right, bottom_left, bottom_right or "
                "center, not \"{}\"",
                word));
        // With a position, only banners there count. A banner at the bottom therefore does not
        // break an expectation that none is visible at the top.
        std::erase_if(banners, [&](const ads::VisibleBanner& b) {
            return position_word(b.position) != word;
        });
    }
    // Compares "at least one is left" with what is wanted, so two banners satisfy "visible" as
    // well as one does.
    if (!banners.empty() == want_visible)
        return Outcome::ok();
    if (want_visible) {
        // The filter may have emptied the list, so the banners are looked up again without it.
        // Expecting one at the top while one is at the bottom then reports the banner at the
        // bottom, not "none". The outcome can be ignored, as the same lookup succeeded above.
        std::vector<ads::VisibleBanner> any;
        visible_of_format(run, c.arg<std::string>(0), any);
        return Outcome::failed(any.empty() ? "found none visible" : "found " + described(any));
    }
    // Left for the case where none was wanted: the list is not empty here, and it holds just the
    // banners that break the expectation.
    return Outcome::failed("found " + described(banners));
}

}  // namespace vexo::scenario
