/*
 * Checks how an ad plan is read from JSON and how it then answers questions about units, show
 * endings and offline periods. The JSON tests either pass text through the parse helper or write a
 * temporary file, and compare the plan or the error with an exact expectation. The FillPlanCode
 * tests build a plan in code instead and change it between questions. A failed read returns an
 * empty optional and leaves its reason in the string the caller passed, so the tests look at both.
 * Two tables drive the parameterised tests: one of bad plans, one of adapter words.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/ads_sdk/fill_plan.h"

namespace vexo::ads {
namespace {

// The example of docs/ads-plan.md.
constexpr const char* kExample = R"({
  "init_latency": 0.5,
  "adapters": [
    {"class_name": "OtherNetworkAdapter", "state": "not_ready", "description": "Timeout."},
    {"class_name": "MobileAdsAdapter", "state": "ready"}
  ],
  "default": {"fill": true, "latency": 0.5, "reward": {"type": "coins", "amount": 10}},
  "units": {
    "rewarded-high": {"fill": false, "message": "No fill.", "latency": 1.0},
    "rewarded-medium": {"fill": false, "code": 2, "message": "Network error."},
    "banner-high": {"no_fill_every": 3, "value_micros": 2500}
  },
  "show": {
    "ends": ["closed", "watched", "failed"],
    "default_end": "watched",
    "on_screen_seconds": 5,
    "paid_event": "at_show",
    "currency_code": "EUR"
  }
})";

// Fixes the source name as plan.json, the prefix that the expected error strings below start with.
// Renaming it here breaks every row of the bad plan table.
std::optional<FillPlan> parse(std::string_view text, std::string& error) {
    return FillPlan::from_json_text(text, "plan.json", error);
}

TEST(FillPlanJson, ReadsEveryPart) {
    std::string error;
    const std::optional<FillPlan> plan = parse(kExample, error);
    ASSERT_TRUE(plan) << error;
    EXPECT_EQ(plan->init_latency, 0.5);
    // The order of the JSON list is kept. The second adapter gives no description and gets
    // "Ready." for its state, while the first keeps its own text.
    EXPECT_EQ(plan->adapters,
              (AdapterStatusMap{{"OtherNetworkAdapter", AdapterState::NotReady, "Timeout."},
                                {"MobileAdsAdapter", AdapterState::Ready, "Ready."}}));
    EXPECT_EQ(plan->default_rule.reward, (Reward{"coins", 10}));

    // The rule is a reference into the plan, so it may be used only while the plan lives. The
    // entry sets fill, message and latency; the reward below comes from the default section.
    const UnitRule& high = plan->rule_for("rewarded-high");
    EXPECT_FALSE(high.fill);
    EXPECT_EQ(high.latency, 1.0);
    EXPECT_EQ(high.reward, (Reward{"coins", 10})) << "a unit inherits what it does not set";
    EXPECT_EQ(plan->rule_for("rewarded-medium").code, 2);
    EXPECT_EQ(plan->rule_for("banner-high").no_fill_every, 3);
    EXPECT_EQ(plan->rule_for("banner-high").value_micros, 2500);
    // Compares addresses, not values: a unit without an entry is answered with the default rule
    // object itself, not with a copy or a new entry.
    EXPECT_EQ(&plan->rule_for("unlisted"), &plan->default_rule);

    // The queue keeps the order of the JSON list, since shows take their endings from the front.
    EXPECT_EQ(plan->ends,
              (std::deque<ShowEnd>{ShowEnd::Closed, ShowEnd::Watched, ShowEnd::Failed}));
    EXPECT_EQ(plan->default_end, ShowEnd::Watched);
    EXPECT_EQ(plan->on_screen_seconds, 5);
    EXPECT_EQ(plan->paid_event, PaidEvent::AtShow);
    EXPECT_EQ(plan->currency_code, "EUR");
}

TEST(FillPlanJson, AnEmptyObjectIsTheDefaultPlan) {
    std::string error;
    // Comparing an optional with a plain plan is false when the optional is empty, so this also
    // fails if the text is refused.
    EXPECT_EQ(parse("{}", error), FillPlan{});
}

// One row of the table: a text that is well-formed JSON but not a valid plan, with the complete
// error it must give.
struct BadPlan {
    const char* json;
    const char* error;
};

// Found by gtest through argument-dependent lookup, so it must stay in the namespace of BadPlan. A
// failing row is then shown by its expected error instead of by the bytes of two pointers.
void PrintTo(const BadPlan& c, std::ostream* out) {
    *out << c.error;
}

class FillPlanErrors : public ::testing::TestWithParam<BadPlan> {};

// The whole message is compared, so any change to the parser's wording must be made in the table
// too. The place is written as a JSON Pointer: /adapters/1/state is the state of the second
// adapter, as list positions count from 0.
TEST_P(FillPlanErrors, NameTheFileAndThePlace) {
    std::string error;
    EXPECT_FALSE(parse(GetParam().json, error));
    EXPECT_EQ(error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FillPlanErrors,
    ::testing::Values(
        BadPlan{"[1]", "plan.json: top level: expected a JSON object, found [1]"},
        BadPlan{R"({"init_latncy": 1})",
                "plan.json: /init_latncy: unknown key; expected one of init_latency, adapters, "
                "default, units, show, offline"},
        BadPlan{R"({"init_latency": -1})",
                "plan.json: /init_latency: expected a number of seconds >= 0, found -1"},
        BadPlan{R"({"adapters": {"a": 1}})",
                "plan.json: /adapters: expected a list of adapters, found {\"a\":1}"},
        BadPlan{R"({"adapters": [{"state": "ready"}]})",
                "plan.json: /adapters/0: an adapter needs a class_name"},
        BadPlan{
            R"({"adapters": [{"class_name": "A", "state": "ready"}, {"class_name": "B", "state": "on"}]})",
            "plan.json: /adapters/1/state: expected ready or not_ready, found \"on\""},
        BadPlan{R"({"default": {"fill": "yes"}})",
                "plan.json: /default/fill: expected true or false, found \"yes\""},
        BadPlan{R"({"default": {"no_fill_every": 1.5}})",
                "plan.json: /default/no_fill_every: expected a whole number >= 0, found 1.5"},
        BadPlan{
            R"({"units": {"a/b~c": {"latency": "soon"}}})",
            "plan.json: /units/a~1b~0c/latency: expected a number of seconds >= 0, found \"soon\""},
        BadPlan{R"({"units": {"u": {"reward": {"amount": "ten"}}}})",
                "plan.json: /units/u/reward/amount: expected a number, found \"ten\""},
        BadPlan{R"({"units": {"u": {"fil": true}}})",
                "plan.json: /units/u/fil: unknown key; expected one of fill, fill_probability, "
                "message, "
                "code, latency, no_fill_every, reward, value_micros, ecpm, value_spread, ends, "
                "on_screen_seconds"},
        BadPlan{R"({"units": {"u": {"fill_probability": 1.2}}})",
                "plan.json: /units/u/fill_probability: expected a probability from 0 to 1, "
                "found 1.2"},
        BadPlan{R"({"default": {"fill_probability": "often"}})",
                "plan.json: /default/fill_probability: expected a probability from 0 to 1, "
                "found \"often\""},
        BadPlan{R"({"units": {"u": {"latency": {"uniform": [0.5, -0.1]}}}})",
                "plan.json: /units/u/latency/uniform/1: expected a number of seconds >= 0, "
                "found -0.1"},
        BadPlan{R"({"units": {"u": {"latency": {"uniform": [0.5, 0.2]}}}})",
                "plan.json: /units/u/latency/uniform: the longest latency is below the shortest"},
        BadPlan{R"({"units": {"u": {"latency": {"log_normal": {"spread": 0.3}}}}})",
                "plan.json: /units/u/latency/log_normal: a log-normal latency needs a median"},
        BadPlan{R"({"units": {"u": {"latency": {"log_normal": {"median": -1}}}}})",
                "plan.json: /units/u/latency/log_normal/median: expected a number of seconds >= "
                "0, found -1"},
        BadPlan{R"({"units": {"u": {"latency": {"gamma": 2}}}})",
                "plan.json: /units/u/latency/gamma: unknown key; expected one of uniform, "
                "log_normal"},
        BadPlan{R"({"units": {"u": {"ecpm": -2}}})",
                "plan.json: /units/u/ecpm: expected a number >= 0, found -2"},
        BadPlan{R"({"units": {"u": {"ecpm": 2, "value_micros": 5}}})",
                "plan.json: /units/u/ecpm: give either ecpm or value_micros, not both"},
        BadPlan{R"({"units": {"u": {"ends": {"watched": 0.5, "closed": 0.2}}}})",
                "plan.json: /units/u/ends: the chances of watched, closed and failed add up to "
                "0.7, not 1"},
        BadPlan{R"({"units": {"u": {"ends": {"watched": 1.5}}}})",
                "plan.json: /units/u/ends/watched: expected a probability from 0 to 1, found 1.5"},
        BadPlan{R"({"units": {"u": {"on_screen_seconds": -3}}})",
                "plan.json: /units/u/on_screen_seconds: expected a number of seconds >= 0, "
                "found -3"},
        BadPlan{R"({"offline": {"from": 1, "to": 2}})",
                "plan.json: /offline: expected a list of {\"from\": S, \"to\": S}, found "
                "{\"from\":1,\"to\":2}"},
        BadPlan{R"({"offline": [{"from": 10}]})",
                "plan.json: /offline/0: an offline period needs from and to"},
        BadPlan{R"({"offline": [{"from": 10, "to": 5}]})",
                "plan.json: /offline/0/to: the period ends before it starts"},
        BadPlan{R"({"show": {"ends": ["watched", "skipped"]}})",
                "plan.json: /show/ends/1: expected watched, closed or failed, found \"skipped\""},
        BadPlan{
            R"({"show": {"paid_event": "later"}})",
            "plan.json: /show/paid_event: expected at_show, at_end or never, found \"later\""}));

TEST(FillPlanJson, TextThatIsNotJsonNamesTheFile) {
    // The JSON library reports a number too large for a double as a range fault, not a
    // syntax fault; either is a bad file, never an uncaught exception.
    for (const char* text : {R"({"init_latency": })", R"({"init_latency": 0.5e22222222222})"}) {
        std::string error;
        EXPECT_FALSE(parse(text, error)) << text;
        // Searching backwards from position 0 can match only at the start, so this is a test for a
        // prefix. The rest of the message is left open because it comes from the JSON library.
        EXPECT_EQ(error.rfind("plan.json: not valid JSON: ", 0), 0u) << error;
    }
}

TEST(FillPlanJson, NestingTooDeepIsRefusedWithTheLine) {
    // Deep enough to overflow the stack of a recursive reader.
    const std::string lists(90'000, '[');
    std::string error;
    EXPECT_FALSE(parse("{\n\"units\": " + lists + std::string(lists.size(), ']') + "}", error));
    // This error gives a line after the file name, where the errors of the table give a place
    // inside the plan.
    EXPECT_EQ(error, "plan.json:2: JSON nested deeper than 1000 levels");
}

TEST(FillPlanJson, ReadsFromAFile) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / "vexo_ads_fill_plan_test.json";
    // The stream is a temporary that is destroyed at the end of this statement. That flushes and
    // closes the file before it is read.
    std::ofstream(path) << kExample;
    std::string error;
    const std::optional<FillPlan> plan = FillPlan::from_json_file(path.string(), error);
    // Removed before the assertion, because a failing ASSERT_TRUE leaves the test at once and the
    // file would stay behind.
    std::filesystem::remove(path);
    ASSERT_TRUE(plan) << error;
    EXPECT_FALSE(plan->rule_for("rewarded-high").fill);

    // A file that cannot be opened is reported in the same way as bad content: no plan, and an
    // error that starts with the path as it was given.
    EXPECT_FALSE(FillPlan::from_json_file("no/such/plan.json", error));
    EXPECT_EQ(error, "no/such/plan.json: cannot open the file");
}

TEST(FillPlanJson, AFileErrorNamesThePath) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / "vexo_ads_fill_plan_bad.json";
    // A key set to null is not treated as absent: it is checked like any other value and refused
    // because it is not a number.
    std::ofstream(path) << R"({"show": {"on_screen_seconds": null}})";
    std::string error;
    EXPECT_FALSE(FillPlan::from_json_file(path.string(), error));
    std::filesystem::remove(path);
    // The path stands where plan.json stands in the text tests, so both ways of reading share one
    // error format.
    EXPECT_EQ(
        error,
        path.string() + ": /show/on_screen_seconds: expected a number of seconds >= 0, found null");
}

TEST(FillPlanCode, ScenarioUnitCommandKeepsWhatItDoesNotSet) {
    FillPlan plan;
    // Set before the unit has an entry: the entry made by the next call takes its latency of 2
    // from the default rule.
    plan.default_rule.latency = 2;
    plan.set_unit_fill("u", false, "Gone.");
    EXPECT_EQ(plan.rule_for("u").latency, 2);
    EXPECT_EQ(plan.rule_for("u").message, "Gone.");
    // An empty message means "leave it as it is", so "Gone." survives although the unit fills
    // again. The latency is given this time and replaces the inherited 2.
    plan.set_unit_fill("u", true, std::nullopt, 0.25);
    EXPECT_TRUE(plan.rule_for("u").fill);
    EXPECT_EQ(plan.rule_for("u").message, "Gone.");
    EXPECT_EQ(plan.rule_for("u").latency, 0.25);
}

TEST(FillPlanCode, ShowEndsAreTakenInOrderThenTheDefault) {
    FillPlan plan;
    plan.default_end = ShowEnd::Closed;
    plan.queue_end(ShowEnd::Failed);
    plan.queue_end(ShowEnd::Watched);
    // Each call removes the ending it returns, so the two queued ones come out first in, first
    // out.
    EXPECT_EQ(plan.take_next_end(), ShowEnd::Failed);
    EXPECT_EQ(plan.take_next_end(), ShowEnd::Watched);
    // The queue is empty from here on. The default is not used up, which the repeated call shows.
    EXPECT_EQ(plan.take_next_end(), ShowEnd::Closed);
    EXPECT_EQ(plan.take_next_end(), ShowEnd::Closed);
}

TEST(FillPlanJson, ReadsChancesLatenciesValuesEndsAndOfflinePeriods) {
    std::string error;
    const std::optional<FillPlan> plan = parse(R"({
      "offline": [{"from": 10, "to": 20}],
      "default": {"fill_probability": 0.5, "latency": {"uniform": [0.2, 0.6]}},
      "units": {
        "u": {"latency": {"log_normal": {"median": 0.3, "spread": 0.4}}, "ecpm": 2.5,
              "value_spread": 0.2, "ends": {"watched": 0.7, "closed": 0.2, "failed": 0.1},
              "on_screen_seconds": 12},
        "fixed": {"latency": 0.1}
      }})",
                                               error);
    ASSERT_TRUE(plan) << error;
    EXPECT_EQ(plan->default_rule.latency_kind, LatencyKind::Uniform);
    // The second number of the uniform pair is the upper bound and is kept apart from the latency
    // itself.
    EXPECT_EQ(plan->default_rule.latency_max, 0.6);
    const UnitRule& u = plan->rule_for("u");
    EXPECT_EQ(u.fill_probability, 0.5) << "inherited from the default rule";
    // The unit's log-normal latency replaces the inherited uniform one. Its median is stored in
    // latency and its spread in latency_spread.
    EXPECT_EQ(u.latency_kind, LatencyKind::LogNormal);
    EXPECT_EQ(u.latency, 0.3);
    EXPECT_EQ(u.latency_spread, 0.4);
    // An eCPM is the price of 1000 impressions: 2.5 / 1000 is 0.0025 of a currency unit, or 2500
    // millionths.
    EXPECT_EQ(u.value_micros, 2500) << "an eCPM of 2.5 is 2500 micros an impression";
    EXPECT_EQ(u.value_spread, 0.2);
    // The three chances are in the order watched, closed, failed. They all differ, so a mix-up of
    // two of them would show.
    EXPECT_EQ(u.end_odds, (ShowEndOdds{0.7, 0.2, 0.1}));
    EXPECT_EQ(plan->on_screen_seconds_for("u"), 12);
    // Neither this unit nor a show section sets a time, so the built-in constant answers.
    EXPECT_EQ(plan->on_screen_seconds_for("fixed"), FillPlan::kDefaultOnScreenSeconds);
    // A plain number also sets the kind. If only the value were replaced, the unit would keep the
    // uniform kind of the default rule.
    EXPECT_EQ(plan->rule_for("fixed").latency_kind, LatencyKind::Fixed);
    // A period includes its start and excludes its end: 10 is offline, 20 is online again.
    EXPECT_FALSE(plan->offline_at(9.9));
    EXPECT_TRUE(plan->offline_at(10));
    EXPECT_FALSE(plan->offline_at(20));
}

TEST(FillPlanCode, UnitOddsDecideEndsOnceTheQueueIsEmpty) {
    FillPlan plan;
    // The draw is compared with the running sum of the odds: below 0.5 is watched, from there to
    // 0.8 closed, above that failed. So 0.1, 0.6 and 0.95 give one ending each.
    plan.unit("u").end_odds = ShowEndOdds{0.5, 0.3, 0.2};
    plan.queue_end(ShowEnd::Failed);
    // The same draw of 0.1 gives Watched in the next line, so the queued ending was taken without
    // regard to the draw.
    EXPECT_EQ(plan.take_next_end("u", 0.1), ShowEnd::Failed) << "the queue comes first";
    EXPECT_EQ(plan.take_next_end("u", 0.1), ShowEnd::Watched);
    EXPECT_EQ(plan.take_next_end("u", 0.6), ShowEnd::Closed);
    EXPECT_EQ(plan.take_next_end("u", 0.95), ShowEnd::Failed);
    // For a unit without odds the draw has no effect: 0.95 would mean Failed for "u", but here the
    // plan's default ending is returned.
    EXPECT_EQ(plan.take_next_end("other", 0.95), ShowEnd::Watched) << "no odds: default_end";
}

// A text as a scenario writes it and the status it must give. An empty status means that the text
// must be refused.
struct AdapterWord {
    const char* text;
    std::optional<AdapterStatus> status;
};

// Prints the text in quotes, so that a failing row can be told from the others in gtest's output.
void PrintTo(const AdapterWord& word, std::ostream* out) {
    *out << '"' << word.text << '"';
}

class AdapterWords : public ::testing::TestWithParam<AdapterWord> {};

TEST_P(AdapterWords, ParseAsTheScenarioWritesThem) {
    std::string error;
    EXPECT_EQ(parse_adapter(GetParam().text, error), GetParam().status) << error;
    // Ties the two results together: an error is present exactly when no status is returned.
    EXPECT_EQ(error.empty(), GetParam().status.has_value());
}

// The state is accepted in several spellings, such as NOT_READY and NotReady, and a description is
// filled in from it. Refused are a word without an equals sign, an empty class name and an unknown
// state. Dots in a class name are allowed.
INSTANTIATE_TEST_SUITE_P(
    Table, AdapterWords,
    ::testing::Values(
        AdapterWord{"MobileAdsAdapter=ready",
                    AdapterStatus{"MobileAdsAdapter", AdapterState::Ready, "Ready."}},
        AdapterWord{"Other=NOT_READY", AdapterStatus{"Other", AdapterState::NotReady, "Timeout."}},
        AdapterWord{"a.b.C=NotReady", AdapterStatus{"a.b.C", AdapterState::NotReady, "Timeout."}},
        AdapterWord{"Other", std::nullopt}, AdapterWord{"=ready", std::nullopt},
        AdapterWord{"Other=maybe", std::nullopt}));

}  // namespace
}  // namespace vexo::ads
