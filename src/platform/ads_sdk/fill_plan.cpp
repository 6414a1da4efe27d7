/*
 * Holds the scripted behaviour of the simulated ads and reads it from JSON. The lookups at the top
 * resolve a unit's rule, the end of a show and offline periods, falling back to plan-wide
 * defaults. Reading runs from file to text to parsed JSON to PlanReader, which fills a fresh
 * FillPlan section by section. The first fault stops the reading, sets the error text and yields
 * no plan. The default rule must be read before the units, since each unit starts as a copy of it.
 */
#include "platform/ads_sdk/fill_plan.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/engine/json_nesting.h"

namespace vexo::ads {

namespace {

// Lets adapter states be written in several ways: "NOT_READY", "NotReady" and "not_ready" all
// become "notready".
std::string lowercase_without_underscores(std::string_view text) {
    std::string out;
    // The cast to unsigned char is needed because std::tolower has undefined behaviour for
    // negative values other than EOF, which a plain char may hold for non-ASCII bytes.
    for (char c : text)
        if (c != '_')
            out.push_back(char(std::tolower(static_cast<unsigned char>(c))));
    return out;
}

std::string default_description(AdapterState state) {
    return state == AdapterState::Ready ? "Ready." : "Timeout.";
}

}  // namespace

// Returns a reference into the plan, without adding an entry. A unit that has no entry keeps
// following default_rule, including later changes to it.
const UnitRule& FillPlan::rule_for(const std::string& unit_id) const {
    auto it = units.find(unit_id);
    return it == units.end() ? default_rule : it->second;
}

// Gives a rule that can be edited for one unit. The first call copies default_rule into a new
// entry, so later changes to default_rule no longer reach that unit.
UnitRule& FillPlan::unit(const std::string& unit_id) {
    auto it = units.find(unit_id);
    if (it == units.end())
        it = units.emplace(unit_id, default_rule).first;
    return it->second;
}

// An absent message or latency leaves the unit's current value as it is, while fill is set on each
// call.
void FillPlan::set_unit_fill(const std::string& unit_id, bool fill,
                             std::optional<std::string> message, std::optional<double> latency) {
    UnitRule& rule = unit(unit_id);
    rule.fill = fill;
    if (message)
        rule.message = std::move(*message);
    if (latency) {
        // A negative latency is raised to zero: -1 becomes 0.
        rule.latency = std::max(0.0, *latency);
        // The kind must change along with the number. Under a uniform or log-normal kind, latency
        // holds the minimum or the median instead of a fixed time.
        rule.latency_kind = LatencyKind::Fixed;
    }
}

// Scripted ends are used up from the front, one per call. With ends of closed, watched and a
// default of failed, three calls give closed, watched, failed.
ShowEnd FillPlan::take_next_end() {
    if (ends.empty())
        return default_end;
    ShowEnd end = ends.front();
    ends.pop_front();
    return end;
}

// The scripted queue comes first and is shared by all units, so a show of one unit can use up an
// end that another would have got. The draw matters only when the queue is empty and the unit has
// its own odds.
ShowEnd FillPlan::take_next_end(const std::string& unit_id, double draw) {
    if (!ends.empty())
        return take_next_end();
    const UnitRule& rule = rule_for(unit_id);
    return rule.end_odds ? rule.end_odds->pick(draw) : default_end;
}

// The unit's value wins even when it is 0, since only an absent optional falls back to the plan's
// value.
double FillPlan::on_screen_seconds_for(const std::string& unit_id) const {
    return rule_for(unit_id).on_screen_seconds.value_or(on_screen_seconds);
}

// Periods include their start and exclude their end: one from 10 to 20 covers 10 but not 20. A
// period whose two times are equal covers nothing, and overlapping periods do no harm.
bool FillPlan::offline_at(double game_time) const {
    return std::any_of(offline.begin(), offline.end(), [&](const OfflinePeriod& period) {
        return game_time >= period.from && game_time < period.to;
    });
}

// Stacks the chances along the range from 0 to 1. With watched 0.5, closed 0.25 and failed 0.25, a
// draw of 0.4 is watched, 0.5 is closed and 0.8 is failed.
ShowEnd ShowEndOdds::pick(double draw) const {
    if (draw < watched)
        return ShowEnd::Watched;
    if (draw < watched + closed)
        return ShowEnd::Closed;
    // Rounding can leave the sum a little under 1, so a draw may land past watched + closed even
    // when failed is 0. The fallback then picks an end that has a chance above zero instead of
    // reporting a failure the odds rule out.
    return failed > 0 ? ShowEnd::Failed : (closed > 0 ? ShowEnd::Closed : ShowEnd::Watched);
}

// These words are also the ones parse_show_end accepts, so changing one changes the plan format as
// well.
std::string_view to_string(ShowEnd end) {
    switch (end) {
        case ShowEnd::Watched:
            return "watched";
        case ShowEnd::Closed:
            return "closed";
        case ShowEnd::Failed:
            return "failed";
    }
    return "?";
}

std::string_view to_string(PaidEvent paid) {
    switch (paid) {
        case PaidEvent::AtShow:
            return "at_show";
        case PaidEvent::AtEnd:
            return "at_end";
        case PaidEvent::Never:
            return "never";
    }
    return "?";
}

// Compares against to_string, so writing and reading share one spelling. The match is exact:
// "Watched" with a capital gives nullopt. A new enum value must be added to this list too, or it
// cannot be read.
std::optional<ShowEnd> parse_show_end(std::string_view text) {
    for (ShowEnd end : {ShowEnd::Watched, ShowEnd::Closed, ShowEnd::Failed})
        if (text == to_string(end))
            return end;
    return std::nullopt;
}

// Works like parse_show_end: exact words taken from to_string, and nullopt for the rest.
std::optional<PaidEvent> parse_paid_event(std::string_view text) {
    for (PaidEvent paid : {PaidEvent::AtShow, PaidEvent::AtEnd, PaidEvent::Never})
        if (text == to_string(paid))
            return paid;
    return std::nullopt;
}

// More lenient than the other parsers, since case and underscores are dropped before the
// comparison.
std::optional<AdapterState> parse_adapter_state(std::string_view text) {
    const std::string word = lowercase_without_underscores(text);
    if (word == "ready")
        return AdapterState::Ready;
    if (word == "notready")
        return AdapterState::NotReady;
    return std::nullopt;
}

// Reads the short CLASS=STATE form. The error text is written only on failure, and the description
// comes from the state because this form has no place for one.
std::optional<AdapterStatus> parse_adapter(std::string_view text, std::string& error) {
    // Splits at the last equals sign, so "A=B=ready" names the class "A=B". A missing sign, or one
    // at the very start as in "=ready", is refused because no class name would be left.
    const size_t equals = text.rfind('=');
    if (equals == std::string_view::npos || equals == 0) {
        error = "an adapter is written CLASS=STATE, e.g. MobileAdsAdapter=ready; found \"" +
                std::string(text) + "\"";
        return std::nullopt;
    }
    const std::optional<AdapterState> state = parse_adapter_state(text.substr(equals + 1));
    if (!state) {
        error = "an adapter's state is ready or not_ready; found \"" +
                std::string(text.substr(equals + 1)) + "\"";
        return std::nullopt;
    }
    return AdapterStatus{std::string(text.substr(0, equals)), *state, default_description(*state)};
}

// ---- JSON ----

namespace {

using nlohmann::json;

// Reads one plan document, stopping at the first fault with a message that names the
// source and the JSON pointer of the faulty value.
class PlanReader {
  public:
    // Keeps a view of the source name and a reference to the error text, so both must outlive the
    // reader.
    PlanReader(std::string_view source, std::string& error) : source_(source), error_(error) {}

    // Sections that are absent leave the plan's defaults alone. Each is tested with contains()
    // first, because operator[] on a const json requires the key to exist. On failure the plan may
    // be partly filled, so the caller must drop it.
    bool read(const json& root, FillPlan& plan) {
        const json::json_pointer top;
        if (!root.is_object())
            return fail(top, "expected a JSON object, found " + found(root));
        if (!known_keys(root, top,
                        {"init_latency", "adapters", "default", "units", "show", "offline"}))
            return false;
        if (root.contains("offline") && !offline(root["offline"], top / "offline", plan))
            return false;
        if (root.contains("init_latency") &&
            !seconds(root["init_latency"], top / "init_latency", plan.init_latency))
            return false;
        if (root.contains("adapters") && !adapters(root["adapters"], top / "adapters", plan))
            return false;
        if (root.contains("default") && !rule(root["default"], top / "default", plan.default_rule))
            return false;
        // Units must come after the default rule. Read earlier, they would copy the built-in rule
        // instead of the document's.
        if (root.contains("units") && !units(root["units"], top / "units", plan))
            return false;
        if (root.contains("show") && !show(root["show"], top / "show", plan))
            return false;
        return true;
    }

  private:
    // Returns false in every case, so a check can report and leave in one statement. A message
    // reads like "plan.json: /show/ends/2: " followed by the problem.
    bool fail(const json::json_pointer& at, const std::string& problem) {
        // The pointer to the whole document prints as an empty string, so it gets a readable name.
        const std::string where = at.empty() ? "top level" : at.to_string();
        error_ = std::string(source_) + ": " + where + ": " + problem;
        return false;
    }
    static std::string found(const json& value) {
        std::string text = value.dump();
        // Keeps messages short: a longer value is cut to 37 characters plus three dots, 40 in
        // total.
        if (text.size() > 40)
            text = text.substr(0, 37) + "...";
        return text;
    }

    // Refuses misspelled keys, which would otherwise be ignored and leave a default in force
    // unnoticed. The value must already be known to be an object. An empty object passes.
    bool known_keys(const json& object, const json::json_pointer& at,
                    std::initializer_list<std::string_view> allowed) {
        for (const auto& [key, value] : object.items()) {
            if (std::find(allowed.begin(), allowed.end(), key) != allowed.end())
                continue;
            std::string list;
            for (std::string_view name : allowed)
                list += (list.empty() ? "" : ", ") + std::string(name);
            return fail(at / key, "unknown key; expected one of " + list);
        }
        return true;
    }
    bool object(const json& value, const json::json_pointer& at) {
        return value.is_object() || fail(at, "expected an object, found " + found(value));
    }
    bool text(const json& value, const json::json_pointer& at, std::string& out) {
        if (!value.is_string())
            return fail(at, "expected a text, found " + found(value));
        out = value.get<std::string>();
        return true;
    }
    bool flag(const json& value, const json::json_pointer& at, bool& out) {
        if (!value.is_boolean())
            return fail(at, "expected true or false, found " + found(value));
        out = value.get<bool>();
        return true;
    }
    // Takes whole numbers as well as fractions, and zero. The finite check matters for json values
    // built in code and given to from_json, since the text parser already refuses numbers beyond a
    // double's range. out changes only on success.
    bool seconds(const json& value, const json::json_pointer& at, double& out) {
        if (!value.is_number() || !std::isfinite(value.get<double>()) || value.get<double>() < 0)
            return fail(at, "expected a number of seconds >= 0, found " + found(value));
        out = value.get<double>();
        return true;
    }
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
    bool probability(const json& value, const json::json_pointer& at, double& out) {
        if (!value.is_number() || !(value.get<double>() >= 0 && value.get<double>() <= 1))
            return fail(at, "expected a probability from 0 to 1, found " + found(value));
        out = value.get<double>();
        return true;
    }
    bool amount(const json& value, const json::json_pointer& at, double& out) {
        if (!value.is_number() || !std::isfinite(value.get<double>()) || value.get<double>() < 0)
            return fail(at, "expected a number >= 0, found " + found(value));
        out = value.get<double>();
        return true;
    }
    template <class Int>
    bool integer(const json& value, const json::json_pointer& at, Int& out, int64_t min) {
        // Only JSON integers pass, so 5.0 is refused. The upper limit is checked in 64 bits before
        // narrowing: with a 32-bit Int, 3000000000 is reported as a fault and not wrapped to a
        // negative number.
        if (!value.is_number_integer() || value.get<int64_t>() < min ||
            value.get<int64_t>() > int64_t(std::numeric_limits<Int>::max()))
            return fail(at, "expected a whole number >= " + std::to_string(min) + ", found " +
                                found(value));
        out = Int(value.get<int64_t>());
        return true;
    }

    bool adapters(const json& value, const json::json_pointer& at, FillPlan& plan) {
        if (!value.is_array())
            return fail(at, "expected a list of adapters, found " + found(value));
        // A list in the document replaces the plan's default adapters as a whole, so an empty list
        // leaves none.
        plan.adapters.clear();
        for (size_t i = 0; i < value.size(); ++i) {
            const json& entry = value[i];
            const json::json_pointer here = at / i;
            if (!object(entry, here) ||
                !known_keys(entry, here, {"class_name", "state", "description"}))
                return false;
            AdapterStatus status;
            if (!entry.contains("class_name"))
                return fail(here, "an adapter needs a class_name");
            if (!text(entry["class_name"], here / "class_name", status.class_name))
                return false;
            if (status.class_name.empty())
                return fail(here / "class_name", "must not be empty");
            if (!entry.contains("state"))
                return fail(here, "an adapter needs a state");
            std::string state;
            if (!text(entry["state"], here / "state", state))
                return false;
            const std::optional<AdapterState> parsed = parse_adapter_state(state);
            if (!parsed)
                return fail(here / "state",
                            "expected ready or not_ready, found " + found(entry["state"]));
            status.state = *parsed;
            // The state's standard text goes in first, and a description in the entry then
            // overwrites it.
            status.description = default_description(status.state);
            if (entry.contains("description") &&
                !text(entry["description"], here / "description", status.description))
                return false;
            plan.adapters.push_back(std::move(status));
        }
        return true;
    }

    // Changes only the fields the document names, so whatever out held before acts as the default.
    // That is how a unit inherits from the default rule.
    bool rule(const json& value, const json::json_pointer& at, UnitRule& out) {
        if (!object(value, at) ||
            !known_keys(
                value, at,
                {"fill", "fill_probability", "message", "code", "latency", "no_fill_every",
                 "reward", "value_micros", "ecpm", "value_spread", "ends", "on_screen_seconds"}))
            return false;
        if (value.contains("fill") && !flag(value["fill"], at / "fill", out.fill))
            return false;
        if (value.contains("fill_probability") &&
            !probability(value["fill_probability"], at / "fill_probability", out.fill_probability))
            return false;
        // Both keys set value_micros, so one of them would silently win. The test looks at this
        // object alone: a unit may give ecpm although the default rule gave value_micros.
        if (value.contains("ecpm") && value.contains("value_micros"))
            return fail(at / "ecpm", "give either ecpm or value_micros, not both");
        if (value.contains("ecpm")) {
            double ecpm = 0;
            if (!amount(value["ecpm"], at / "ecpm", ecpm))
                return false;
            // An eCPM is the price of 1000 impressions, and one currency unit is 1000000 micros,
            // so one impression is worth ecpm * 1000 micros. An ecpm of 2.5 gives 2500.
            out.value_micros = std::llround(ecpm * 1000);
        }
        if (value.contains("value_spread") &&
            !amount(value["value_spread"], at / "value_spread", out.value_spread))
            return false;
        if (value.contains("ends") && !end_odds(value["ends"], at / "ends", out))
            return false;
        if (value.contains("on_screen_seconds")) {
            double on_screen = 0;
            if (!seconds(value["on_screen_seconds"], at / "on_screen_seconds", on_screen))
                return false;
            out.on_screen_seconds = on_screen;
        }
        if (value.contains("message") && !text(value["message"], at / "message", out.message))
            return false;
        // The minimum is the lowest int, so negative codes are allowed, unlike the counts and
        // values below.
        if (value.contains("code") &&
            !integer(value["code"], at / "code", out.code, std::numeric_limits<int>::min()))
            return false;
        if (value.contains("latency") && !latency(value["latency"], at / "latency", out))
            return false;
        if (value.contains("no_fill_every") &&
            !integer(value["no_fill_every"], at / "no_fill_every", out.no_fill_every, 0))
            return false;
        if (value.contains("value_micros") &&
            !integer(value["value_micros"], at / "value_micros", out.value_micros, 0))
            return false;
        // The two parts of the reward are independent: giving only the amount keeps the inherited
        // type. The amount has no lower limit here.
        if (value.contains("reward")) {
            const json& reward = value["reward"];
            const json::json_pointer here = at / "reward";
            if (!object(reward, here) || !known_keys(reward, here, {"type", "amount"}))
                return false;
            if (reward.contains("type") && !text(reward["type"], here / "type", out.reward.type))
                return false;
            if (reward.contains("amount")) {
                if (!reward["amount"].is_number())
                    return fail(here / "amount",
                                "expected a number, found " + found(reward["amount"]));
                out.reward.amount = reward["amount"].get<double>();
            }
        }
        return true;
    }

    // A number of seconds, {"uniform": [MIN, MAX]} or {"log_normal": {"median": S,
    // "spread": SIGMA}}.
    bool latency(const json& value, const json::json_pointer& at, UnitRule& out) {
        // Anything that is not an object is treated as a fixed time, so a text or a list is
        // reported by seconds(). The kind is set here too, because the inherited rule may have
        // been uniform or log-normal.
        if (!value.is_object()) {
            out.latency_kind = LatencyKind::Fixed;
            return seconds(value, at, out.latency);
        }
        // Exactly one key is allowed, which refuses an empty object as well as one that gives both
        // distributions.
        if (value.size() != 1)
            return fail(at,
                        "expected seconds, {\"uniform\": [MIN, MAX]} or {\"log_normal\": "
                        "{\"median\": S, \"spread\": SIGMA}}, found " +
                            found(value));
        if (value.contains("uniform")) {
            const json& range = value["uniform"];
            const json::json_pointer here = at / "uniform";
            if (!range.is_array() || range.size() != 2)
                return fail(here, "expected [MIN, MAX] in seconds, found " + found(range));
            double min = 0;
            double max = 0;
            if (!seconds(range[0], here / 0, min) || !seconds(range[1], here / 1, max))
                return false;
            // Equal bounds are accepted. Nothing is stored until both numbers have passed.
            if (max < min)
                return fail(here, "the longest latency is below the shortest");
            // latency is reused as the lower bound: [1, 3] stores latency 1 and latency_max 3.
            out.latency_kind = LatencyKind::Uniform;
            out.latency = min;
            out.latency_max = max;
            return true;
        }
        if (value.contains("log_normal")) {
            const json& log_normal = value["log_normal"];
            const json::json_pointer here = at / "log_normal";
            if (!object(log_normal, here) || !known_keys(log_normal, here, {"median", "spread"}))
                return false;
            if (!log_normal.contains("median"))
                return fail(here, "a log-normal latency needs a median");
            double median = 0;
            double spread = 0;
            if (!seconds(log_normal["median"], here / "median", median))
                return false;
            if (log_normal.contains("spread") &&
                !amount(log_normal["spread"], here / "spread", spread))
                return false;
            // Here latency holds the median. A spread that was left out is stored as 0, not
            // inherited from the default rule.
            out.latency_kind = LatencyKind::LogNormal;
            out.latency = median;
            out.latency_spread = spread;
            return true;
        }
        // The single key is neither of the two, so this call fails and its message lists both
        // names.
        return known_keys(value, at, {"uniform", "log_normal"});
    }

    bool end_odds(const json& value, const json::json_pointer& at, UnitRule& out) {
        if (!object(value, at) || !known_keys(value, at, {"watched", "closed", "failed"}))
            return false;
        // Starts from zero and not from inherited odds, so a chance left out counts as 0.
        // {"watched": 0.75, "closed": 0.25} is complete, while {"watched": 0.75} alone is refused.
        ShowEndOdds odds{0, 0, 0};
        if (value.contains("watched") &&
            !probability(value["watched"], at / "watched", odds.watched))
            return false;
        if (value.contains("closed") && !probability(value["closed"], at / "closed", odds.closed))
            return false;
        if (value.contains("failed") && !probability(value["failed"], at / "failed", odds.failed))
            return false;
        const double sum = odds.watched + odds.closed + odds.failed;
        // Decimal fractions are not exact in binary, so chances that add up to 1 on paper may miss
        // it slightly. An exact comparison would refuse them.
        if (std::abs(sum - 1) > 1e-6)
            return fail(at, "the chances of watched, closed and failed add up to " +
                                json(sum).dump() + ", not 1");
        out.end_odds = odds;
        return true;
    }

    bool offline(const json& value, const json::json_pointer& at, FillPlan& plan) {
        if (!value.is_array())
            return fail(at, "expected a list of {\"from\": S, \"to\": S}, found " + found(value));
        for (size_t i = 0; i < value.size(); ++i) {
            const json& entry = value[i];
            const json::json_pointer here = at / i;
            if (!object(entry, here) || !known_keys(entry, here, {"from", "to"}))
                return false;
            if (!entry.contains("from") || !entry.contains("to"))
                return fail(here, "an offline period needs from and to");
            OfflinePeriod period;
            if (!seconds(entry["from"], here / "from", period.from) ||
                !seconds(entry["to"], here / "to", period.to))
                return false;
            // Equal times are accepted, and offline_at then finds nothing inside the period.
            if (period.to < period.from)
                return fail(here / "to", "the period ends before it starts");
            plan.offline.push_back(period);
        }
        return true;
    }

    bool units(const json& value, const json::json_pointer& at, FillPlan& plan) {
        if (!object(value, at))
            return false;
        for (const auto& [unit_id, entry] : value.items()) {
            // A unit entry gives only what differs from the default rule.
            UnitRule rule = plan.default_rule;
            // The local variable hides the method of the same name, hence this->. In messages a
            // slash inside a unit id appears as ~1, the escape JSON pointers use: "a/b" gives
            // /units/a~1b.
            if (!this->rule(entry, at / unit_id, rule))
                return false;
            plan.units[unit_id] = std::move(rule);
        }
        return true;
    }

    // Reads the settings shared by all units. Rules may override the on-screen time and, once the
    // scripted ends have run out, the way a show ends.
    bool show(const json& value, const json::json_pointer& at, FillPlan& plan) {
        if (!object(value, at) || !known_keys(value, at,
                                              {"ends", "default_end", "on_screen_seconds",
                                               "paid_event", "currency_code"}))
            return false;
        if (value.contains("ends")) {
            const json& ends = value["ends"];
            if (!ends.is_array())
                return fail(at / "ends",
                            "expected a list of watched|closed|failed, found " + found(ends));
            for (size_t i = 0; i < ends.size(); ++i) {
                std::optional<ShowEnd> end;
                // The type is tested before get<std::string>(), which throws on other types, and
                // from_json does not catch exceptions. A value of the wrong type leaves end empty
                // and gets the same message as an unknown word.
                if (ends[i].is_string())
                    end = parse_show_end(ends[i].get<std::string>());
                if (!end)
                    return fail(at / "ends" / i,
                                "expected watched, closed or failed, found " + found(ends[i]));
                // Order is kept, since take_next_end removes entries from the front.
                plan.ends.push_back(*end);
            }
        }
        if (value.contains("default_end")) {
            std::optional<ShowEnd> end;
            if (value["default_end"].is_string())
                end = parse_show_end(value["default_end"].get<std::string>());
            if (!end)
                return fail(at / "default_end", "expected watched, closed or failed, found " +
                                                    found(value["default_end"]));
            plan.default_end = *end;
        }
        if (value.contains("on_screen_seconds") &&
            !seconds(value["on_screen_seconds"], at / "on_screen_seconds", plan.on_screen_seconds))
            return false;
        if (value.contains("paid_event")) {
            std::optional<PaidEvent> paid;
            if (value["paid_event"].is_string())
                paid = parse_paid_event(value["paid_event"].get<std::string>());
            if (!paid)
                return fail(at / "paid_event", "expected at_show, at_end or never, found " +
                                                   found(value["paid_event"]));
            plan.paid_event = *paid;
        }
        if (value.contains("currency_code") &&
            !text(value["currency_code"], at / "currency_code", plan.currency_code))
            return false;
        return true;
    }

    std::string_view source_;
    std::string& error_;
};

}  // namespace

// Expects a document that is already parsed; source serves only to name it in messages. The error
// text is left untouched on success.
std::optional<FillPlan> FillPlan::from_json(const nlohmann::json& json, std::string_view source,
                                            std::string& error) {
    FillPlan plan;
    // A plan that was partly filled before the fault is dropped here and never reaches the caller.
    if (!PlanReader(source, error).read(json, plan))
        return std::nullopt;
    return plan;
}

std::optional<FillPlan> FillPlan::from_json_text(std::string_view text, std::string_view source,
                                                 std::string& error) {
    // Checked on the raw text before parsing, so a json tree of that depth is never built.
    if (std::optional<size_t> deep = too_deep_json_offset(text)) {
        const size_t line =
            1 + static_cast<size_t>(std::count(
                    text.begin(), text.begin() + static_cast<std::ptrdiff_t>(*deep), '\n'));
        error = std::string(source) + ":" + std::to_string(line) + ": JSON nested deeper than " +
                std::to_string(kDeepestJsonNesting) + " levels";
        return std::nullopt;
    }
    json parsed;
    // Turns the parser's exceptions into the same error result as the other faults, so callers
    // have one way to handle failure.
    try {
        parsed = json::parse(text.begin(), text.end());
    } catch (const json::exception& e) {
        // A syntax fault, or a number beyond a double's range (out_of_range).
        error = std::string(source) + ": not valid JSON: " + e.what();
        return std::nullopt;
    }
    return from_json(parsed, source, error);
}

// The path doubles as the source name in messages. An empty file opens without trouble but holds
// no JSON value, so it fails later in from_json_text.
std::optional<FillPlan> FillPlan::from_json_file(const std::string& path, std::string& error) {
    // Binary mode keeps the bytes as stored, with no line-ending translation on platforms that do
    // it.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = path + ": cannot open the file";
        return std::nullopt;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return from_json_text(text.str(), path, error);
}

}  // namespace vexo::ads
