#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/ads_sdk/ad_types.h"

namespace vexo::ads {

// How a shown full-screen ad ends: watched to the end (rewarded kinds pay), closed early
// (no reward), or it fails to show (no pause).
enum class ShowEnd { Watched, Closed, Failed };

// When a full-screen ad raises its paid event: with the impression, just before it ends,
// or not at all.
enum class PaidEvent { AtShow, AtEnd, Never };

// How a unit's latency is drawn for each request.
enum class LatencyKind {
    Fixed,      // always `latency`
    Uniform,    // between `latency` and `latency_max`
    LogNormal,  // median `latency`, ln(latency) spread by `latency_spread`
};

// How a unit's shown full-screen ads end once the plan's queued ends are used up; the
// three add up to 1.
struct ShowEndOdds {
    double watched = 1;
    double closed = 0;
    double failed = 0;
    ShowEnd pick(double draw) const;  // draw in [0, 1)
    bool operator==(const ShowEndOdds&) const = default;
};

// The network cannot be reached from `from` to `to` (game seconds): every load fails with
// a network error.
struct OfflinePeriod {
    double from = 0;
    double to = 0;
    bool operator==(const OfflinePeriod&) const = default;
};

// What the ad network answers for one ad unit.
struct UnitRule {
    static constexpr double kDefaultLatency = 0.5;

    bool fill = true;
    // The chance that a request fills, drawn from the unit's own stream of the run's seed.
    double fill_probability = 1;
    std::string message = "No fill.";  // the failure message when there is no fill
    int code = AdError::kNoFill;
    double latency = kDefaultLatency;  // game seconds from the request to the answer
    LatencyKind latency_kind = LatencyKind::Fixed;
    double latency_max = 0;     // Uniform: the longest latency
    double latency_spread = 0;  // LogNormal: the standard deviation of ln(latency)
    // When > 0 a filling unit still has no fill on its Nth, 2Nth, ... request.
    int no_fill_every = 0;
    Reward reward{"Reward", 1};
    // The paid event's value: the median when value_spread > 0 (the standard deviation of
    // ln(value)). An eCPM of E is E * 1000 micros per impression.
    int64_t value_micros = 1000;
    double value_spread = 0;
    std::optional<ShowEndOdds> end_odds;      // else the plan's default_end
    std::optional<double> on_screen_seconds;  // else the plan's
    bool operator==(const UnitRule&) const = default;
};

// The scripted ad network: the answer per ad unit, the initialisation, and how shown ads
// end. The SDK consults it when a call is made, so a change affects later calls only.
struct FillPlan {
    static constexpr double kDefaultInitLatency = 0.25;
    static constexpr double kDefaultOnScreenSeconds = 5;

    UnitRule default_rule;                  // units without an entry of their own
    std::map<std::string, UnitRule> units;  // by ad unit id
    double init_latency = kDefaultInitLatency;
    AdapterStatusMap adapters{{"MobileAdsAdapter", AdapterState::Ready, "Ready."}};
    std::deque<ShowEnd> ends;                // consumed one per accepted show
    ShowEnd default_end = ShowEnd::Watched;  // once `ends` is empty
    double on_screen_seconds = kDefaultOnScreenSeconds;
    PaidEvent paid_event = PaidEvent::AtShow;
    std::string currency_code = "USD";
    std::vector<OfflinePeriod> offline;

    const UnitRule& rule_for(const std::string& unit_id) const;
    // The unit's rule, created as a copy of the default rule on first use.
    UnitRule& unit(const std::string& unit_id);
    // What a scenario's `ads unit "ID" yes|no ["message"] [after SECONDS]` sets; fields not
    // given keep their value.
    void set_unit_fill(const std::string& unit_id, bool fill,
                       std::optional<std::string> message = std::nullopt,
                       std::optional<double> latency = std::nullopt);
    void queue_end(ShowEnd end) { ends.push_back(end); }
    ShowEnd take_next_end();
    // The next queued end, else the unit's odds at `draw` (in [0, 1)), else default_end.
    ShowEnd take_next_end(const std::string& unit_id, double draw);
    double on_screen_seconds_for(const std::string& unit_id) const;
    bool offline_at(double game_time) const;

    // Errors name the source and the JSON pointer of the fault, e.g.
    // "plan.json: /units/high/latency: expected a number of seconds >= 0, found "soon"".
    static std::optional<FillPlan> from_json(const nlohmann::json& json, std::string_view source,
                                             std::string& error);
    static std::optional<FillPlan> from_json_text(std::string_view text, std::string_view source,
                                                  std::string& error);
    static std::optional<FillPlan> from_json_file(const std::string& path, std::string& error);

    bool operator==(const FillPlan&) const = default;
};

std::string_view to_string(ShowEnd end);
std::string_view to_string(PaidEvent paid);
std::optional<ShowEnd> parse_show_end(std::string_view text);      // watched|closed|failed
std::optional<PaidEvent> parse_paid_event(std::string_view text);  // at_show|at_end|never
// "ready" or "not_ready" (any case; "notready" too).
std::optional<AdapterState> parse_adapter_state(std::string_view text);
// A scenario's "CLASS=STATE" adapter word; the description follows from the state.
std::optional<AdapterStatus> parse_adapter(std::string_view text, std::string& error);

}  // namespace vexo::ads
