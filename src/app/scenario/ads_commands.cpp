/*
 * Changes the ad network's plan for one ad unit while a script runs. The unit is given either by
 * its id or by a format and a tier, which are looked up in the ad manager's identifier record and
 * so need a loaded manager. The remaining words go to one of three setters, for fill, eCPM or
 * latency. Each setter checks all its words before it touches the plan, so a command that ends in
 * an error leaves the unit's rule as it was.
 */
#include "app/scenario/ads_commands.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "ads/mediation/admob_ads_manager.h"
#include "app/scenario/runner.h"
#include "platform/ads_sdk/ads_sdk.h"

namespace vexo::scenario {

namespace {

// Serves both `ads unit` and `ads fill`, which take the same words once the unit is known.
constexpr const char* kFillUsage = "yes|no|CHANCE [\"message\"] [code N] [after SECONDS]";

// The whole word must be a number, so "1.5s" and an empty word are refused. from_chars also reads
// "inf" and "nan", which the isfinite test keeps out of the plan.
std::optional<double> parse_number(const std::string& word) {
    double number = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), number);
    if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(number))
        return std::nullopt;
    return number;
}

// A number >= 0: seconds, an eCPM, a spread.
std::optional<double> parse_amount(const std::string& word) {
    const std::optional<double> amount = parse_number(word);
    return amount && *amount >= 0 ? amount : std::nullopt;
}

// Stops at the first argument that is absent. When `first` is already past the end the result is
// empty, and the setters answer that with their own usage error.
std::vector<std::string> words_from(const Command& c, size_t first) {
    std::vector<std::string> words;
    for (size_t i = first; c.has(i); ++i)
        words.push_back(c.arg<std::string>(i));
    return words;
}

// yes|no|CHANCE ["message"] [code N] [after SECONDS] into the unit's rule; what is not
// given keeps its value.
Outcome set_fill(Runner& run, const std::vector<std::string>& words, const std::string& unit) {
    if (words.empty())
        return Outcome::error(fmt::format("expected {}", kFillUsage));
    // "yes" gives fill with chance 1, "no" gives no fill (the chance stays 1), and "0.3" gives
    // fill with chance 0.3. The bounds 0 and 1 are both allowed.
    bool fill = words[0] == "yes";
    double chance = 1;
    if (words[0] != "yes" && words[0] != "no") {
        const std::optional<double> number = parse_number(words[0]);
        if (!number || *number < 0 || *number > 1)
            return Outcome::error(fmt::format(
                "expected yes, no or a chance from 0 to 1 (does the unit fill?), not \"{}\"",
                words[0]));
        fill = true;
        chance = *number;
    }
    // A copy is edited and stored only at the end, because the words are still being checked while
    // the rule changes. A bad `after` thus cannot leave a new `code` behind.
    ads::UnitRule rule = run.engine().service<ads::MobileAds>().plan().unit(unit);
    rule.fill = fill;
    rule.fill_probability = chance;
    size_t at = 1;
    const auto keyword_at = [&](size_t i) {
        // The words count as keywords only with a value after them. In `no code 3` the code is set
        // to 3, while in `no code` the last word is taken as the message.
        return (words[i] == "code" || words[i] == "after") && i + 1 < words.size();
    };
    if (at < words.size() && !keyword_at(at))
        rule.message = words[at++];
    // Pairs may come in either order, and a repeated keyword overwrites the earlier value. Since
    // keyword_at has checked that a value follows, words[at + 1] is in range.
    while (at < words.size()) {
        if (!keyword_at(at))
            return Outcome::error(fmt::format(
                "expected [code N] [after SECONDS] after the message, not \"{}\"", words[at]));
        const std::string& value = words[at + 1];
        if (words[at] == "code") {
            int code = 0;
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), code);
            // Takes negative codes but not fractions, a leading plus or numbers that do not fit an
            // int.
            if (ec != std::errc() || end != value.data() + value.size())
                return Outcome::error(fmt::format("code takes a whole number, not \"{}\"", value));
            rule.code = code;
        } else {
            const std::optional<double> latency = parse_amount(value);
            if (!latency)
                return Outcome::error(
                    fmt::format("after takes a number of seconds >= 0, not \"{}\"", value));
            rule.latency = *latency;
            // A delay given with `after` is exact, so it also ends a uniform or log-normal latency
            // set earlier.
            rule.latency_kind = ads::LatencyKind::Fixed;
        }
        at += 2;
    }
    run.engine().service<ads::MobileAds>().plan().unit(unit) = std::move(rule);
    return Outcome::ok();
}

// ecpm VALUE [spread SIGMA]: VALUE per 1000 impressions in the plan's currency.
Outcome set_ecpm(Runner& run, const std::vector<std::string>& words, const std::string& unit) {
    const std::optional<double> ecpm = words.empty() ? std::nullopt : parse_amount(words[0]);
    // One word is the value alone, three are the value, `spread` and its size; two words are never
    // complete.
    if (!ecpm || (words.size() != 1 && words.size() != 3) ||
        (words.size() == 3 && (words[1] != "spread" || !parse_amount(words[2]))))
        return Outcome::error("expected an eCPM >= 0 [spread SIGMA >= 0]");
    // Edited in place, unlike in set_fill, because every word has been checked by now.
    ads::UnitRule& rule = run.engine().service<ads::MobileAds>().plan().unit(unit);
    // An eCPM is the price of 1000 impressions and a micro is a millionth of the currency unit, so
    // one impression is worth eCPM * 1000000 / 1000 micros: 2.5 becomes 2500.
    rule.value_micros = std::llround(*ecpm * 1000);
    // Leaving out the spread sets it to 0 and does not keep the earlier one.
    rule.value_spread = words.size() == 3 ? *parse_amount(words[2]) : 0;
    return Outcome::ok();
}

// latency SECONDS | uniform MIN MAX | log_normal MEDIAN SPREAD
Outcome set_latency(Runner& run, const std::vector<std::string>& words, const std::string& unit) {
    const auto bad = [] {
        return Outcome::error(
            "expected SECONDS, uniform MIN MAX or log_normal MEDIAN SPREAD (seconds >= 0)");
    };
    std::vector<double> numbers;
    // A single word is the number itself; otherwise word 0 names the distribution and the numbers
    // start at 1. `uniform 1 3` gives {1, 3}. With no words the loop does nothing and the last
    // branch below reports the error.
    for (size_t i = words.size() == 1 ? 0 : 1; i < words.size(); ++i) {
        const std::optional<double> number = parse_amount(words[i]);
        if (!number)
            return bad();
        numbers.push_back(*number);
    }
    ads::UnitRule rule = run.engine().service<ads::MobileAds>().plan().unit(unit);
    if (words.size() == 1) {
        rule.latency_kind = ads::LatencyKind::Fixed;
        rule.latency = numbers[0];
    } else if (words.size() == 3 && words[0] == "uniform") {
        // Equal bounds are accepted.
        if (numbers[1] < numbers[0])
            return Outcome::error("uniform MIN MAX: MAX is below MIN");
        rule.latency_kind = ads::LatencyKind::Uniform;
        // `latency` changes its meaning with the kind: the fixed delay, the lower bound of the
        // range, or the median.
        rule.latency = numbers[0];
        rule.latency_max = numbers[1];
    } else if (words.size() == 3 && words[0] == "log_normal") {
        rule.latency_kind = ads::LatencyKind::LogNormal;
        rule.latency = numbers[0];
        rule.latency_spread = numbers[1];
    } else {
        // Catches no words, two words, more than three, and three words that start with an unknown
        // name.
        return bad();
    }
    run.engine().service<ads::MobileAds>().plan().unit(unit) = std::move(rule);
    return Outcome::ok();
}

// The ad unit that FORMAT and TIER name in the ad manager's selected identifier record.
const std::string* ad_unit_of(const AdmobId& ids, const std::string& format, Tier tier) {
    // Pointers to members, not strings, let one static table serve any record: the id is read from
    // `ids` at the time of the call.
    struct Units {
        const char* format;
        std::string AdmobId::*units[3];
    };
    // Each row runs high, medium, low. The tier's integer value picks the column, so the Tier
    // enumerators must keep that order.
    static const Units kUnits[] = {
        {"interstitial",
         {&AdmobId::ADMOB_INTERTITIAL_AD_ID_HIGH_ECPM,
          &AdmobId::ADMOB_INTERTITIAL_AD_ID_MEDIUM_ECPM,
          &AdmobId::ADMOB_INTERTITIAL_AD_ID_LOW_ECPM}},
        {"video",
         {&AdmobId::ADMOB_VIDEO_AD_ID_HIGH_ECPM, &AdmobId::ADMOB_VIDEO_AD_ID_MEDIUM_ECPM,
          &AdmobId::ADMOB_VIDEO_AD_ID_LOW_ECPM}},
        {"banner",
         {&AdmobId::ADMOB_BANNER_AD_ID_HIGH__ECPM, &AdmobId::ADMOB_BANNER_AD_ID_MEDIUM__ECPM,
          &AdmobId::ADMOB_BANNER_AD_ID_LOW__ECPM}},
        {"medium_banner",
         {&AdmobId::ADMOB_MEDIUMBANNER_AD_ID_HIGH__ECPM,
          &AdmobId::ADMOB_MEDIUMBANNER_AD_ID_MEDIUM__ECPM,
          &AdmobId::ADMOB_MEDIUMBANNER_AD_ID_LOW__ECPM}},
        {"rewarded",
         {&AdmobId::ADMOB_REWARDED_AD_ID_High_ECPM, &AdmobId::ADMOB_REWARDED_AD_ID_Medium_ECPM,
          &AdmobId::ADMOB_REWARDED_AD_ID_Low_ECPM}},
        {"rewarded_interstitial",
         {&AdmobId::ADMOB_REWARDED_INTERSTITIAL_AD_ID_High_ECPM,
          &AdmobId::ADMOB_REWARDED_INTERSTITIAL_AD_ID_Medium_ECPM,
          &AdmobId::ADMOB_REWARDED_INTERSTITIAL_AD_ID_Low_ECPM}},
        {"app_open",
         {&AdmobId::ADMOB_APPOPEN_AD_ID_HIGH_ECPM, &AdmobId::ADMOB_APPOPEN_AD_ID_MEDIUM_ECPM,
          &AdmobId::ADMOB_APPOPEN_AD_ID_LOW_ECPM}},
    };
    // The result points into `ids` and is good only while that record lives and keeps its place.
    // An unknown format gives null.
    for (const Units& u : kUnits)
        if (format == u.format)
            return &(ids.*u.units[int(tier)]);
    return nullptr;
}

// FORMAT TIER from argument 1 on: the unit they name, or why there is none.
const std::string* unit_of_format(const Command& c, std::string& error) {
    // `error` is set whenever null is returned. The caller must have made sure that arguments 1
    // and 2 are there, as they are read without a check.
    AdmobAdsManager* manager = AdmobAdsManager::Instance.get();
    if (!manager) {
        error = "there is no AdmobAdsManager to name the unit: load the start-up scene first";
        return nullptr;
    }
    const std::optional<Tier> tier = tier_from_name(c.arg<std::string>(2));
    if (!tier) {
        error = fmt::format("TIER is high, medium or low, not \"{}\"", c.arg<std::string>(2));
        return nullptr;
    }
    const std::string* unit = ad_unit_of(manager->ADMOB_ID, c.arg<std::string>(1), *tier);
    if (!unit)
        error = fmt::format(
            "FORMAT is interstitial, video, banner, medium_banner, rewarded, "
            "rewarded_interstitial or app_open, not \"{}\"",
            c.arg<std::string>(1));
    return unit;
}

}  // namespace

Outcome ads_unit_setting(Runner& run, const Command& c) {
    const std::string& what = c.arg<std::string>(0);
    if (what == "unit") {
        // An id given directly needs no ad manager, so this form works before the start-up scene
        // is loaded. Missing fill words are left to set_fill.
        if (!c.has(1))
            return Outcome::error(fmt::format("usage: ads unit \"UNIT_ID\" {}", kFillUsage));
        return set_fill(run, words_from(c, 2), c.arg<std::string>(1));
    }
    // Also tells which words are known: null means that `what` is none of the three, and this is
    // settled before the arguments are counted.
    const char* usage = what == "fill"      ? kFillUsage
                        : what == "ecpm"    ? "VALUE [spread SIGMA]"
                        : what == "latency" ? "SECONDS|uniform MIN MAX|log_normal MEDIAN SPREAD"
                                            : nullptr;
    if (!usage)
        return Outcome::error(fmt::format(
            "unknown ads command \"{}\"; see docs/scenarios.md for the ads commands", what));
    // Asks only for FORMAT and TIER, which unit_of_format reads next; the setter reports missing
    // values after them.
    if (!c.has(2))
        return Outcome::error(fmt::format("usage: ads {} FORMAT TIER {}", what, usage));
    std::string error;
    const std::string* unit = unit_of_format(c, error);
    if (!unit)
        return Outcome::error(error);
    // In `ads fill banner high no "x"` the arguments 0 to 2 are fill, banner and high, so the
    // setter gets {"no", "x"}.
    const std::vector<std::string> words = words_from(c, 3);
    if (what == "fill")
        return set_fill(run, words, *unit);
    if (what == "ecpm")
        return set_ecpm(run, words, *unit);
    // Only latency is left, as other words were turned away with the null usage.
    return set_latency(run, words, *unit);
}

}  // namespace vexo::scenario
