/*
 * Feeds one-line text commands to a scenario Runner and checks both the Outcome it returns and the
 * effect on a live Engine. A line goes through parse_line into Runner::execute, which acts on the
 * world, device, store, log or ad service. The tests separate Failed, an expectation that does not
 * hold, from Error, a command that cannot be carried out, such as one with an index out of range.
 * Log, analytics and URL expectations also remember where the last match was, so the order of
 * commands within a test matters. Googletest builds a new fixture for each test, but static state
 * such as Constantss::adsRemoteConfigStatus outlives it.
 */
#include <gtest/gtest.h>

#include "ads/mediation/constantss.h"
#include "app/scenario/runner.h"
#include "app_test_support.h"
#include "platform/ads_sdk/ads_sdk.h"
#include "platform/analytics/analytics.h"
#include "platform/engine/engine.h"
#include "platform/engine/key_value_store.h"
#include "platform/packages/register_package_types.h"
#include "platform/packages/touch_controls.h"
#include "platform/render/animator.h"
#include "platform/render/register_render_types.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/register_ui_types.h"
#include "platform/ui/text.h"
#include "support/probe.h"

namespace vexo::testing {
namespace {

using namespace vexo::scenario;
using testbed::Probe;
using Status = Outcome::Status;

// /Rig (Probe: speed 2.5, other -> Arm, partner -> Arm's Probe, numbers [1, 2, 3])
//   Arm (Probe)
// /Door, /Ball (Probes)     /Panel (Text "Ready", Image fill 0.25)
class Commands : public ::testing::Test {
  protected:
    // Many expected values below depend on this exact scene: four Probes make a bare "Probe"
    // ambiguous, Rig is created first and Ball last among their owners, and Arm can be reached
    // only through its parent as /Rig/Arm. Adding an object or a Probe here changes the counts and
    // log lines the tests compare.
    void SetUp() override {
        // Types are registered before any command runs, because scripts refer to components by
        // type name.
        testbed::register_probe_types();
        register_ui_types();
        engine.log().add_memory_sink();
        World& world = engine.world();
        rig = &world.create_object("Rig");
        arm = &world.create_object("Arm", rig);
        auto& rig_probe = rig->add_component<Probe>();
        rig_probe.speed = 2.5f;
        rig_probe.other = arm;
        rig_probe.partner = &arm->add_component<Probe>();
        rig_probe.numbers = {1, 2, 3};
        world.create_object("Door").add_component<Probe>();
        world.create_object("Ball").add_component<Probe>();
        GameObject& panel = world.create_object("Panel");
        panel.add_component<Text>().text = "Ready";
        panel.add_component<Image>().fill_amount = 0.25f;
        // One frame is run so that the tests begin with behaviours that have already started.
        // Whatever this setup logs is in the log before a test's own lines, which is why exact
        // comparisons first note the log's size.
        engine.step_frame();
    }

    // Goes through the same parser as a script line, so quoting and argument syntax are tested
    // together with the command. The fixture's one runner is used for every call, which is how the
    // position of the last match carries over from one line to the next.
    Outcome run(const std::string& line) { return runner.execute(parse_line(line)); }
    // Drops the message; use run() where the wording matters.
    Status status(const std::string& line) { return run(line).status; }
    // Copies the text of the lines from index `from` to the end, giving an empty list when nothing
    // was added. Callers take lines().size() just before the commands under test and pass it here.
    std::vector<std::string> logged_since(size_t from) {
        std::vector<std::string> out;
        const auto& lines = engine.log().lines();
        for (size_t i = from; i < lines.size(); ++i)
            out.push_back(lines[i].text);
        return out;
    }

    // Declared before the runner, whose initializer takes this engine's address; members are also
    // destroyed in reverse order, so the engine outlives the runner.
    Engine engine;
    // This environment has no override callback and no analytics. Tests that need either one build
    // a second Runner on the same engine.
    Runner runner{Environment{&engine, {}, nullptr}};
    // Plain pointers to objects in the engine's world, set in SetUp; the fixture does not delete
    // them.
    GameObject* rig = nullptr;
    GameObject* arm = nullptr;
};

// Follows one search position through the log. "beta*" stops at "beta start", so "alpha" is behind
// it while "gamma" and "beta start 2" are still ahead. A failed expectation leaves the position
// alone: "beta start 2" is still found after two failures. Matching it then puts "gamma" out of
// reach.
TEST_F(Commands, LogExpectationsMatchInOrderFromThePreviousMatch) {
    for (const char* line : {"alpha", "beta start", "gamma", "beta start 2"})
        engine.log().log(line);
    engine.log().error("boom");
    EXPECT_EQ(status("expect log \"beta*\""), Status::Ok);
    EXPECT_EQ(status("expect log \"alpha\""), Status::Failed) << "alpha came before the match";
    EXPECT_EQ(status("expect nolog \"alpha\""), Status::Ok);
    EXPECT_EQ(status("expect log \"beta\""), Status::Failed)
        << "without * the whole line must match";
    EXPECT_EQ(status("expect nolog \"beta start 2\""), Status::Failed);
    EXPECT_EQ(status("expect log \"beta start 2\""), Status::Ok) << "nolog does not move the start";
    EXPECT_EQ(status("expect log \"gamma\""), Status::Failed);
    EXPECT_EQ(status("expect log \"[error] boom\""), Status::Ok)
        << "error lines carry their marker";
    EXPECT_EQ(status("expect nolog \"*a*\""), Status::Ok) << "nothing after the last match";
    engine.log().log("delta");
    EXPECT_EQ(status("expect log \"delta\""), Status::Ok) << "lines written later are seen";
}

// A missing line is reported with the lines that were searched, each after a "| " mark, and an
// unwanted line is reported by its own text, so a failing script can be understood from its
// message.
TEST_F(Commands, AFailedLogExpectationShowsTheLinesItLookedAt) {
    engine.log().log("Probe Rig ping");
    Outcome missing = run("expect log \"Probe Rig pong\"");
    EXPECT_EQ(missing.status, Status::Failed);
    EXPECT_NE(missing.message.find("| Probe Rig ping"), std::string::npos) << missing.message;
    Outcome present = run("expect nolog \"Probe Rig p*\"");
    EXPECT_EQ(present.status, Status::Failed);
    EXPECT_NE(present.message.find("Probe Rig ping"), std::string::npos) << present.message;
}

// Without an analytics object the expectation fails with a fixed message. With one, events are
// searched like log lines: "level_start*" takes the first event, "level_start 2" takes the third,
// and "ad_shown", the second, is then behind the position.
TEST_F(Commands, AnalyticsExpectationsNeedAnSdk) {
    Outcome without = run("expect analytics \"level_start\"");
    EXPECT_EQ(without.status, Status::Failed);
    EXPECT_EQ(without.message, "no analytics SDK in this build");

    // The second runner only borrows this object through a pointer, so it is declared first and
    // destroyed last.
    Analytics analytics;
    Runner with{Environment{&engine, {}, &analytics}};
    for (const char* name : {"level_start 1", "ad_shown", "level_start 2"})
        analytics.log_event(name, 0);
    EXPECT_EQ(with.execute(parse_line("expect analytics \"level_start*\"")).status, Status::Ok);
    EXPECT_EQ(with.execute(parse_line("expect analytics \"level_start 2\"")).status, Status::Ok);
    EXPECT_EQ(with.execute(parse_line("expect analytics \"ad_shown\"")).status, Status::Failed)
        << "the match moved past it";
}

TEST_F(Commands, FieldExpectationsCompareByKind) {
    struct Case {
        const char* line;
        Status status;
        const char* found = "";  // part of the failure message
    };
    // Floats are compared with a tolerance: against 2.5, a difference of 0.00005 passes and one of
    // 0.0002 fails. References are compared by object, so a path, another field read with @, or
    // none can stand on the right. The Error rows cannot be evaluated at all: index 3 of a
    // three-element list, /Arm, which is not a root object, the unknown /Nope, and a Probe without
    // an object when four exist.
    const Case cases[] = {
        {"expect field Probe(/Rig).count 0", Status::Ok},
        {"expect field Probe(/Rig).count 1", Status::Failed, "found 0"},
        {"expect field Probe(/Rig).speed 2.5", Status::Ok},
        {"expect field Probe(/Rig).speed 2.50005", Status::Ok},
        {"expect field Probe(/Rig).speed 2.5002", Status::Failed, "found 2.5"},
        {"expect field Probe(/Rig).flag false", Status::Ok},
        {"expect field Probe(/Rig).label \"\"", Status::Ok},
        {"expect field Probe(/Rig).numbers[2] 3", Status::Ok},
        {"expect field Probe(/Rig).numbers[3] 3", Status::Error},
        {"expect field Probe(/Rig).other /Rig/Arm", Status::Ok},
        {"expect field Probe(/Rig).other @Probe(/Rig).partner", Status::Ok},
        {"expect field Probe(/Rig).other /Rig", Status::Failed, "found /Rig/Arm"},
        {"expect field Probe(/Rig).other none", Status::Failed, "found /Rig/Arm"},
        {"expect field Probe(/Rig).partner /Rig/Arm", Status::Ok},
        {"expect field Probe(/Rig).partner /Door", Status::Failed, "found Probe on /Rig/Arm"},
        {"expect field Probe(/Arm).other none", Status::Error},
        {"expect field Probe(/Rig/Arm).other none", Status::Ok},
        {"expect field Probe(/Rig/Arm).other /Nope", Status::Error},
        {"expect field Probe(/Rig).payload none", Status::Ok},
        {"expect field Probe.count 0", Status::Error},
    };
    for (const Case& c : cases) {
        Outcome outcome = run(c.line);
        EXPECT_EQ(outcome.status, c.status) << c.line << ": " << outcome.message;
        EXPECT_NE(outcome.message.find(c.found), std::string::npos)
            << c.line << ": " << outcome.message;
    }
}

// Checks each write through the C++ reference rather than with another command, so a mistake
// shared by set and expect could not hide. For a component reference such as partner, the command
// names an object and the runner looks up the component of the right type on it.
TEST_F(Commands, SetWritesFieldsElementsAndReferences) {
    auto& probe = *rig->get_component<Probe>();
    EXPECT_EQ(status("set Probe(/Rig).count 4"), Status::Ok);
    EXPECT_EQ(status("set Probe(/Rig).speed 3"), Status::Ok);
    EXPECT_EQ(status("set Probe(/Rig).numbers[1] 20"), Status::Ok);
    EXPECT_EQ(status("set Probe(/Rig).other /Door"), Status::Ok);
    EXPECT_EQ(status("set Probe(/Rig).partner /Ball"), Status::Ok) << "the object's Probe";
    EXPECT_EQ(status("set Probe(/Rig).payload \"cargo\""), Status::Ok);
    EXPECT_EQ(probe.count, 4);
    EXPECT_FLOAT_EQ(probe.speed, 3.0f);
    EXPECT_EQ(probe.numbers, (std::vector<int>{1, 20, 3}));
    EXPECT_EQ(probe.other.get(), engine.world().find_path("/Door"));
    EXPECT_EQ(probe.partner.get(), engine.world().find_path("/Ball")->get_component<Probe>());
    EXPECT_EQ(probe.payload, Value("cargo"));
    EXPECT_EQ(status("set Probe(/Rig).other none"), Status::Ok);
    EXPECT_FALSE(probe.other);

    // /Panel exists but carries no Probe, so the component lookup fails and the message names both
    // the object and the type it wanted.
    Outcome no_probe = run("set Probe(/Rig).partner /Panel");
    EXPECT_EQ(no_probe.status, Status::Error);
    EXPECT_NE(no_probe.message.find("/Panel has no Probe component"), std::string::npos);
    // Index 5 is beyond the three elements; the write is refused and the list keeps its size
    // instead of growing to fit.
    EXPECT_EQ(status("set Probe(/Rig).numbers[5] 1"), Status::Error);
    EXPECT_EQ(probe.numbers.size(), 3u);
}

// Each method logs what it received, so the log shows both that the call arrived and how its
// argument was converted. Add 3 prints 3 because count starts at 0 in a new fixture.
TEST_F(Commands, CallsRunMethodsByName) {
    const size_t start = engine.log().lines().size();
    EXPECT_EQ(status("call Probe(/Rig).Ping"), Status::Ok);
    EXPECT_EQ(status("call Probe(/Rig).Add 3"), Status::Ok);
    EXPECT_EQ(status("call Probe(/Rig).SetSpeed 1"), Status::Ok) << "an integer for a float";
    EXPECT_EQ(status("call Probe(/Rig).Say \"hi\""), Status::Ok);
    EXPECT_EQ(logged_since(start),
              (std::vector<std::string>{"Probe Rig ping", "Probe Rig count 3", "Probe Rig speed 1",
                                        "Probe Rig says hi"}));
    // With four Probes in the scene the runner does not pick one itself; it returns an Error that
    // tells the writer how to name the object.
    Outcome ambiguous = run("call Probe.Ping");
    EXPECT_EQ(ambiguous.status, Status::Error);
    EXPECT_NE(ambiguous.message.find("write Probe(OBJECT) to pick one"), std::string::npos);
}

// In `contact` the two objects are equal and each one's Probe hears of the other. In `enter` the
// first object is the trigger, and only its Probe is told, so the two commands give three log
// lines and not four.
TEST_F(Commands, ContactsReachBothSidesAndTriggersOnlyTheTrigger) {
    const size_t start = engine.log().lines().size();
    EXPECT_EQ(status("contact /Door /Ball"), Status::Ok);
    EXPECT_EQ(status("enter /Door /Ball"), Status::Ok);
    EXPECT_EQ(logged_since(start),
              (std::vector<std::string>{"Probe Door contact Ball", "Probe Ball contact Door",
                                        "Probe Door trigger Ball"}));
    EXPECT_EQ(status("contact /Door /Nope"), Status::Error);
}

// Covers object activity, position, UI contents and saved keys in one sequence; the later lines
// depend on the state left by the earlier ones.
TEST_F(Commands, ObjectsUiAndSavedKeys) {
    EXPECT_EQ(status("deactivate /Rig"), Status::Ok);
    EXPECT_EQ(status("expect inactive /Rig/Arm"), Status::Ok);
    Outcome inactive = run("expect active /Rig/Arm");
    EXPECT_EQ(inactive.status, Status::Failed);
    // Arm's own flag was not changed, so the message names the ancestor that switched it off.
    EXPECT_EQ(inactive.message, "found it inactive: /Rig is inactive");
    EXPECT_EQ(status("activate /Rig"), Status::Ok);
    EXPECT_EQ(status("expect active /Rig/Arm"), Status::Ok);

    EXPECT_EQ(status("move /Rig/Arm 1 2 3.5"), Status::Ok);
    EXPECT_EQ(arm->position(), Vec3(1, 2, 3.5f));

    EXPECT_EQ(status("expect label /Panel \"Ready\""), Status::Ok);
    EXPECT_EQ(run("expect label /Panel \"Go\"").message, "found \"Ready\"");
    EXPECT_EQ(status("expect fill /Panel 0.25"), Status::Ok);
    EXPECT_EQ(status("expect fill /Panel 0.3"), Status::Failed);
    EXPECT_EQ(run("expect label /Rig \"x\"").message, "/Rig has no Text");
    EXPECT_EQ(run("press /Panel").message, "/Panel has no Button");

    // A key that was never written does not count as 0, so this fails until `int coins 5` has run.
    EXPECT_EQ(status("expect int coins 0"), Status::Failed);
    EXPECT_EQ(status("int coins 5"), Status::Ok);
    EXPECT_EQ(status("text name \"Robo\""), Status::Ok);
    EXPECT_EQ(engine.store().get_int("coins"), 5);
    EXPECT_EQ(status("expect int coins 5"), Status::Ok);
    EXPECT_EQ(run("expect int coins 6").message, "found 5");
    // Saved keys keep their kind. Asking for an integer where a text is stored, or the reverse,
    // reports what is really there and does not convert it: the text "5" is not equal to the
    // integer 5.
    EXPECT_EQ(run("expect int name 1").message, "found the text \"Robo\"");
    EXPECT_EQ(run("expect text coins \"5\"").message, "found the integer 5");
    EXPECT_EQ(status("expect text name \"Robo\""), Status::Ok);
}

// Each command is checked against the engine's own device, input and clock objects, which are what
// game code would read.
TEST_F(Commands, DeviceInputAndTime) {
    EXPECT_EQ(status("network carrier"), Status::Ok);
    EXPECT_EQ(engine.device().reachability(), NetworkReachability::ViaCarrierDataNetwork);
    EXPECT_EQ(status("network none"), Status::Ok);
    EXPECT_FALSE(engine.device().online());
    EXPECT_EQ(status("memory 512"), Status::Ok);
    EXPECT_EQ(engine.device().memory_mb(), 512);
    EXPECT_EQ(status("touch 2"), Status::Ok);
    EXPECT_EQ(engine.input().touch_count(), 2);
    EXPECT_EQ(status("axis Horizontal -0.5"), Status::Ok);
    EXPECT_FLOAT_EQ(engine.input().axis("Horizontal"), -0.5f);
    EXPECT_EQ(status("click"), Status::Ok);
    EXPECT_FALSE(engine.input().primary_button_down()) << "it goes down in the next frame";
    engine.step_frame();
    EXPECT_TRUE(engine.input().primary_button_down());

    // The scale stays at 0.5 for the waits below, yet `wait 1` still runs 60 frames: the wait is
    // counted in frames and is not stretched by the time scale.
    EXPECT_EQ(status("timescale 0.5"), Status::Ok);
    EXPECT_EQ(status("expect timescale 0.5"), Status::Ok);
    EXPECT_EQ(run("expect timescale 1").message, "found 0.5");

    // 60 frames a second of the argument, rounded to the nearest frame.
    struct Wait {
        const char* line;
        uint64_t frames;
    };
    // The two middle values sit on either side of half a frame: 0.0083 * 60 = 0.498 rounds to 0
    // frames, and 0.0084 * 60 = 0.504 rounds to 1. `frames` takes its count directly.
    for (const Wait& w : {Wait{"wait 1", 60}, Wait{"wait 0.0083", 0}, Wait{"wait 0.0084", 1},
                          Wait{"wait 0.5", 30}, Wait{"frames 7", 7}}) {
        // Read again for every row, because the frames of the earlier rows add up on the same
        // clock.
        const uint64_t before = engine.clock().frame_count();
        EXPECT_EQ(status(w.line), Status::Ok);
        EXPECT_EQ(engine.clock().frame_count() - before, w.frames) << w.line;
    }
}

// Compares against a separate generator built with the same seed, so the test fixes no particular
// numbers; it only requires that the command restarts the sequence from its beginning.
TEST_F(Commands, SeedReseedsTheGamesRandomNumbers) {
    EXPECT_EQ(status("seed 42"), Status::Ok);
    Random same(42);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(engine.random().next_u32(), same.next_u32());
    // 18446744073709551615 is 2^64 - 1, which would not fit if the argument were read as a signed
    // 64-bit integer or rounded through a double.
    EXPECT_EQ(status("seed 18446744073709551615"), Status::Ok) << "every 64-bit seed";
    EXPECT_EQ(engine.random().seed(), UINT64_MAX);
}

// The stick position (3, 4) has length 5, so it is scaled back to (3/5, 4/5) = (0.6, 0.8), keeping
// its direction. The stick stays held after the command returns and is let go by calling its
// release method from a script.
TEST_F(Commands, StickHoldsAJoystickAsAThumbWould) {
    register_package_types();  // scripts name the stick's type
    auto& stick = engine.world().create_object("Pad").add_component<TouchJoystick>();
    EXPECT_EQ(status("stick /Pad 3 4"), Status::Ok);
    EXPECT_TRUE(stick.held());
    EXPECT_FLOAT_EQ(engine.input().axis("Horizontal"), 0.6f) << "kept inside the unit circle";
    EXPECT_FLOAT_EQ(engine.input().axis("Vertical"), 0.8f);
    EXPECT_EQ(status("call TouchJoystick(/Pad).release"), Status::Ok);
    EXPECT_FALSE(stick.held());
    EXPECT_EQ(run("stick /Door 1 0").message, "/Door has no TouchJoystick");
}

// The argument is either the path of a JSON file or the word `play`, which stands for a plan named
// in the runner's environment. Both ways of not finding a plan are Errors, and the message for a
// file includes its name.
TEST_F(Commands, AdsPlanTakesPlaysPlanOrAPlanFile) {
    TempDir dir;
    const std::string file =
        dir.write("plan.json", R"({"default": {"fill": false}, "show": {"ends": ["closed"]}})");
    EXPECT_EQ(status("ads plan " + file), Status::Ok);
    // Read from the engine's MobileAds service, so the test sees the plan that the ads will really
    // use and not just a successful parse.
    const ads::FillPlan& plan = engine.service<ads::MobileAds>().plan();
    EXPECT_FALSE(plan.default_rule.fill);
    EXPECT_EQ(plan.ends.size(), 1u);
    const Outcome missing = run("ads plan " + dir.path("none.json"));
    EXPECT_EQ(missing.status, Status::Error);
    EXPECT_NE(missing.message.find("none.json"), std::string::npos) << missing.message;
    const Outcome play = run("ads plan play");
    EXPECT_EQ(play.status, Status::Error);
    EXPECT_NE(play.message.find("no play plan"), std::string::npos)
        << "this runner was given no play plan file";
}

// `ads close` is a whole command (a recorded session writes it); the words that need an
// argument say their usage without one.
TEST_F(Commands, AdsWordsWithoutTheirArgumentsSayWhatIsMissing) {
    struct Case {
        const char* line;
        const char* message;
    };
    // The rows with complete arguments, such as `ads show rewarded_interstitial`, get past the
    // usage check and stop at the scene that has not been loaded. A word without its arguments
    // reports its usage even though that scene is missing too.
    const Case cases[] = {
        {"ads close", "no full-screen ad on screen that the player may close"},
        {"ads end", "usage: ads end"},
        {"ads plan", "usage: ads plan"},
        {"ads remote", "usage: ads remote"},
        {"ads unit", "usage: ads unit"},
        {"ads click", "usage: ads click"},
        {"ads player", "usage: ads player"},
        {"ads ecpm", "usage: ads ecpm FORMAT TIER VALUE"},
        {"ads latency", "usage: ads latency FORMAT TIER SECONDS"},
        {"ads show", "usage: ads show"},
        {"ads tap", "usage: ads tap"},
        {"ads show rewarded_interstitial", "load the start-up scene first"},
        {"ads tap banner", "load the start-up scene first"},
        {"expect banner banner visible", "load the start-up scene first"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const Outcome outcome = run(c.line);
        EXPECT_EQ(outcome.status, Status::Error);
        EXPECT_NE(outcome.message.find(c.message), std::string::npos) << outcome.message;
    }
}

// The word after the unit name is yes, no or a chance from 0 to 1; the message, `code N` and
// `after SECONDS` are optional. The second command gives only `no` and a code, so the message from
// the first one must survive.
TEST_F(Commands, AdsUnitSetsChanceMessageCodeAndLatency) {
    EXPECT_EQ(status(R"(ads unit "u" 0.25 "Gone." code 9 after 1.5)"), Status::Ok);
    // Held as a reference across the next command on purpose: the later checks read the same rule
    // and see it updated in place.
    const ads::UnitRule& rule = engine.service<ads::MobileAds>().plan().rule_for("u");
    EXPECT_TRUE(rule.fill);
    EXPECT_EQ(rule.fill_probability, 0.25);
    EXPECT_EQ(rule.message, "Gone.");
    EXPECT_EQ(rule.code, 9);
    EXPECT_EQ(rule.latency, 1.5);
    EXPECT_EQ(status(R"(ads unit "u" no code 2)"), Status::Ok);
    EXPECT_FALSE(rule.fill);
    EXPECT_EQ(rule.message, "Gone.") << "what a command does not give stays";
    EXPECT_EQ(rule.code, 2);

    // Each row breaks one part of the command: a chance above 1, a word that is no chance, a code
    // that is not a number, a negative delay, and an unknown word after the message. The last row
    // is well formed but needs a loaded scene.
    const struct {
        const char* line;
        const char* message;
    } faults[] = {
        {R"(ads unit "u" 1.5)", "a chance from 0 to 1"},
        {R"(ads unit "u" often)", "a chance from 0 to 1"},
        {R"(ads unit "u" yes code x)", "code takes a whole number, not \"x\""},
        {R"(ads unit "u" yes "m" after -1)", "after takes a number of seconds >= 0"},
        {R"(ads unit "u" yes "m" later 2)", "expected [code N] [after SECONDS]"},
        {"ads ecpm interstitial high 3", "load the start-up scene first"},
    };
    for (const auto& fault : faults) {
        SCOPED_TRACE(fault.line);
        const Outcome outcome = run(fault.line);
        EXPECT_EQ(outcome.status, Status::Error);
        EXPECT_NE(outcome.message.find(fault.message), std::string::npos) << outcome.message;
    }
}

// The lines come in groups of four, one group per command and one line per Probe. Indexes 0, 4 and
// 8 are therefore Rig's line for the first three events, and 15 is Ball's line for the fourth.
TEST_F(Commands, AppEventsReachStartedBehaviours) {
    const size_t start = engine.log().lines().size();
    for (const char* line : {"app pause", "app resume", "app unfocus", "app focus"})
        EXPECT_EQ(status(line), Status::Ok);
    auto lines = logged_since(start);
    // An ASSERT rather than an EXPECT, since the indexing below would run past the end of a
    // shorter list.
    ASSERT_EQ(lines.size(), 16u);  // four Probes, four events
    EXPECT_EQ(lines[0], "Probe Rig pause");
    EXPECT_EQ(lines[4], "Probe Rig resume");
    EXPECT_EQ(lines[8], "Probe Rig unfocus");
    EXPECT_EQ(lines[15], "Probe Ball focus");
}

// The fixture's runner has no override callback and must say so. The second runner's callback
// records what it is handed: the type, the field with any index still attached, and the value
// already parsed, which is why the text comes back in quotes from describe().
TEST_F(Commands, OverridesNeedSceneData) {
    EXPECT_EQ(run("override Probe.count 3").message, "this run has no scene data to override");
    std::vector<std::string> got;
    Runner with{Environment{&engine,
                            [&](const std::string& type, const std::string& field, const Value& v) {
                                got.push_back(type + "." + field + "=" + describe(v));
                            },
                            nullptr}};
    EXPECT_EQ(with.execute(parse_line("override Probe.numbers[1] 4")).status, Status::Ok);
    EXPECT_EQ(with.execute(parse_line("override Probe.label \"x\"")).status, Status::Ok);
    EXPECT_EQ(got, (std::vector<std::string>{"Probe.numbers[1]=4", "Probe.label=\"x\""}));
}

// The trap a leading star set: read as a literal star, `nolog "*X*"` held on any log.
TEST_F(Commands, ALeadingStarIsAWildcardSoNologFindsTheText) {
    engine.log().log("Probe Rig start");
    EXPECT_EQ(status("expect nolog \"*X*\""), Status::Ok);
    Outcome absent = run("expect log \"*X*\"");
    EXPECT_EQ(absent.status, Status::Failed) << "a log without X has no such line";
    EXPECT_NE(absent.message.find("| Probe Rig start"), std::string::npos) << absent.message;
    engine.log().log("a X b");
    Outcome present = run("expect nolog \"*X*\"");
    EXPECT_EQ(present.status, Status::Failed);
    EXPECT_NE(present.message.find("a X b"), std::string::npos) << present.message;
    EXPECT_EQ(status("expect log \"*X*\""), Status::Ok);
    EXPECT_EQ(status("expect log \"* start\""), Status::Failed) << "the match moved past it";
}

// `times N` counts the matches from the current position to the end of the log, and other lines
// between them, such as "miss", do not end the count. When the count is wrong the position stays,
// so the second row still finds all three hits; when it is right, the position moves past "hit 3".
TEST_F(Commands, LogTimesCountsTheMatchesAndMovesPastTheLast) {
    for (const char* line : {"hit 1", "miss", "hit 2", "hit 3", "done"})
        engine.log().log(line);
    struct Case {
        const char* line;
        Status status;
        const char* message = "";
    };
    const Case cases[] = {
        {"expect log \"hit*\" times 2", Status::Failed, "found it 3 times"},
        {"expect log \"hit*\" times 3", Status::Ok},
        {"expect log \"hit 3\"", Status::Failed},  // the start moved past the last of them
        {"expect log \"done\" times 1", Status::Ok},
        {"expect log \"done\" times 0", Status::Ok},
        {"expect log \"*\\*\" times 0", Status::Ok},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Outcome outcome = run(c.line);
        EXPECT_EQ(outcome.status, c.status) << outcome.message;
        EXPECT_NE(outcome.message.find(c.message), std::string::npos) << outcome.message;
    }
}

// Each row runs after the ones above it.
struct Step {
    const char* line;
    Status status;
    const char* message = "";  // part of the failure or error message
};

TEST_F(Commands, ComponentFlagsAndOwnActiveFlags) {
    // Keeps three things apart: a component's enabled flag, an object's own active flag, and
    // whether the object is active once its parents are counted. After /Rig is deactivated, Arm is
    // inactive while its own flag is still on and its Probe is still enabled. The log rows rely on
    // the enable and disable commands directly above them.
    const Step steps[] = {
        {"expect enabled Probe(/Door)", Status::Ok},
        {"expect disabled Probe(/Door)", Status::Failed, "found Probe on /Door enabled"},
        {"disable Probe(/Door)", Status::Ok},
        {"expect disabled Probe(/Door)", Status::Ok},
        {"expect enabled Probe(/Door)", Status::Failed, "found Probe on /Door disabled"},
        {"expect log \"Probe Door disable\"", Status::Ok},
        {"enable Probe(/Door)", Status::Ok},
        {"expect log \"Probe Door enable\"", Status::Ok},
        {"expect enabled Probe(/Nope)", Status::Error, "no root object named \"Nope\""},
        {"enable Probe", Status::Error, "write Probe(OBJECT) to pick one"},
        {"deactivate /Rig", Status::Ok},
        {"expect selfactive /Rig/Arm", Status::Ok},
        {"expect inactive /Rig/Arm", Status::Ok},
        {"expect selfinactive /Rig/Arm", Status::Failed, "found its own flag on"},
        {"expect selfinactive /Rig", Status::Ok},
        {"expect selfactive /Rig", Status::Failed, "found its own flag off"},
        {"expect enabled Probe(/Rig/Arm)", Status::Ok},
        {"expect selfactive /Rig/Hand", Status::Error, "has no child named \"Hand\""},
    };
    for (const Step& s : steps) {
        Outcome outcome = run(s.line);
        EXPECT_EQ(outcome.status, s.status) << s.line << ": " << outcome.message;
        EXPECT_NE(outcome.message.find(s.message), std::string::npos)
            << s.line << ": " << outcome.message;
    }
}

// Makes three objects named Shot, two at the root and an inactive one under Rig, so that a path to
// /Shot is ambiguous while counting by name still works.
TEST_F(Commands, WhatExistsAndHowManyShareAName) {
    World& world = engine.world();
    world.create_object("Shot");
    world.create_object("Shot");
    world.create_object("Shot", rig).set_active(false);
    engine.step_frame();
    // A path that leads nowhere satisfies `gone` and fails `exists`, but a path that fits two
    // objects is an Error for both, since the answer would depend on which one was meant. `count`
    // searches the whole tree including inactive objects, so "Shot" gives 3, and adding `active`
    // leaves out the one under Rig and gives 2.
    const Step before[] = {
        {"expect exists /Door", Status::Ok},
        {"expect gone /Door", Status::Failed, "found /Door (active)"},
        {"expect gone /Nope", Status::Ok},
        {"expect exists /Nope", Status::Failed, "found none: there is no root object named"},
        {"expect exists /Shot", Status::Error, "2 root objects are named \"Shot\""},
        {"expect gone /Shot", Status::Error, "2 root objects"},
        {"expect exists /#9", Status::Failed, "found none"},
        {"expect gone /Rig/Hand", Status::Ok},
        {"expect gone /Rig/#7", Status::Ok},
        {"expect exists @Probe(/Rig).other", Status::Ok},
        {"expect count \"Shot\" 3", Status::Ok},
        {"expect count \"Shot\" 2 active", Status::Ok},
        {"expect count \"*o*\" 4", Status::Ok},  // Door, three shots
        {"expect count \"Sh*\" 2", Status::Failed, "found 3: /Rig/Shot, /Shot, /Shot"},
        {"expect count \"Wreck*\" 0", Status::Ok},
    };
    for (const Step& s : before) {
        Outcome outcome = run(s.line);
        EXPECT_EQ(outcome.status, s.status) << s.line << ": " << outcome.message;
        EXPECT_NE(outcome.message.find(s.message), std::string::npos)
            << s.line << ": " << outcome.message;
    }
    // Rig's Probe still refers to Arm after this, which is the case the next table needs. The
    // fixture's arm pointer must not be used below this point.
    world.destroy(*world.find_path("/Door"));
    world.destroy(*arm);
    engine.step_frame();
    // A reference to a destroyed object counts as gone, and so does a component whose owner no
    // longer exists. Without Door, "*o*" matches only the three Shots.
    const Step after[] = {
        {"expect gone /Door", Status::Ok},
        {"expect gone @Probe(/Rig).other", Status::Ok},
        {"expect exists @Probe(/Rig).other", Status::Failed, "refers to nothing"},
        {"expect gone @Probe(/Door)", Status::Ok},
        {"expect count \"*o*\" 3", Status::Ok},
    };
    for (const Step& s : after) {
        Outcome outcome = run(s.line);
        EXPECT_EQ(outcome.status, s.status) << s.line << ": " << outcome.message;
        EXPECT_NE(outcome.message.find(s.message), std::string::npos)
            << s.line << ": " << outcome.message;
    }
}

// The first table checks a device that has been asked for nothing; the second checks the same
// questions after the test has made the requests that a game would make.
TEST_F(Commands, AbsentKeysAndWhatTheGameAskedOfTheDevice) {
    Device& device = engine.device();
    const Step steps[] = {
        {"expect nokey coins", Status::Ok},
        {"int coins 5", Status::Ok},
        {"expect nokey coins", Status::Failed, "found the integer 5"},
        {"text name \"Robo\"", Status::Ok},
        {"expect nokey name", Status::Failed, "found the text \"Robo\""},
        {"expect quit", Status::Failed, "found no request to quit"},
        {"expect sleep -2", Status::Ok},
        {"expect sleep 30", Status::Failed, "found -2 (the system's setting)"},
        {"expect nourl", Status::Ok},
    };
    for (const Step& s : steps) {
        Outcome outcome = run(s.line);
        EXPECT_EQ(outcome.status, s.status) << s.line << ": " << outcome.message;
        EXPECT_NE(outcome.message.find(s.message), std::string::npos)
            << s.line << ": " << outcome.message;
    }
    device.quit();
    device.set_sleep_timeout(Device::kNeverSleep);
    device.open_url("https://example.org/privacy");
    // URLs have their own search position: `nourl` fails while the opened address is unmatched,
    // `expect url` consumes it, and the same `nourl` then holds. Sleep values are shown with their
    // meaning, -1 for never and -2 for the system's setting.
    const Step later[] = {
        {"expect quit", Status::Ok},
        {"expect sleep -1", Status::Ok},
        {"expect sleep 0", Status::Failed, "found -1 (never sleep)"},
        {"expect nourl", Status::Failed, "| https://example.org/privacy"},
        {"expect url \"https://*/privacy\"", Status::Ok},
        {"expect nourl", Status::Ok},
    };
    for (const Step& s : later) {
        Outcome outcome = run(s.line);
        EXPECT_EQ(outcome.status, s.status) << s.line << ": " << outcome.message;
        EXPECT_NE(outcome.message.find(s.message), std::string::npos)
            << s.line << ": " << outcome.message;
    }
}

// Counterpart of `nolog` for events. Matching "ad_shown" puts "level_start 1" behind the position,
// so "*start*" is absent from there on, while "level_*" still finds "level_end 1". The event
// number in the message counts from 1.
TEST_F(Commands, NoAnalyticsLooksFromThePreviousMatchedEvent) {
    EXPECT_EQ(run("expect noanalytics \"x*\"").message, "no analytics SDK in this build");
    Analytics analytics;
    Runner with{Environment{&engine, {}, &analytics}};
    for (const char* name : {"level_start 1", "ad_shown", "level_end 1"})
        analytics.log_event(name, 0);
    auto outcome = [&](const char* line) { return with.execute(parse_line(line)); };
    EXPECT_EQ(outcome("expect noanalytics \"level_fail*\"").status, Status::Ok);
    Outcome shown = outcome("expect noanalytics \"*shown\"");
    EXPECT_EQ(shown.status, Status::Failed);
    EXPECT_EQ(shown.message, "found it as event 2: ad_shown");
    EXPECT_EQ(outcome("expect analytics \"ad_shown\"").status, Status::Ok);
    EXPECT_EQ(outcome("expect noanalytics \"*start*\"").status, Status::Ok)
        << "the start moved past the match";
    EXPECT_EQ(outcome("expect noanalytics \"level_*\"").status, Status::Failed);
}

// Works through nested fields: vector members, elements of lists, members of a record inside a
// list, and [+], which appends an element. Later rows read what earlier rows wrote.
TEST_F(Commands, VectorsRecordMembersListsAndRotations) {
    register_render_types();
    auto& animator = engine.world().find_path("/Panel")->add_component<Animator>();
    animator.parameters = {{"run", false}};
    engine.world().find_path("/Door")->set_rotation(Quat::euler(0, 90, 0));
    auto& probe = *rig->get_component<Probe>();
    // Appending to a list of records copies its last element: "run" had been set to true, so the
    // new "jump" is true without being set. Vectors have their own tolerance, passing at 0.0005
    // and failing at 0.01. Rotations are compared as orientations and not angle by angle, so 360
    // equals 0 and -270 equals 90.
    const Step steps[] = {
        {"set Probe(/Rig).offset (1, 2, 3)", Status::Ok},
        {"expect field Probe(/Rig).offset (1, 2, 3.0005)", Status::Ok},
        {"expect field Probe(/Rig).offset (1, 2, 3.01)", Status::Failed, "found (1, 2, 3)"},
        {"set Probe(/Rig).offset.y -4", Status::Ok},
        {"expect field Probe(/Rig).offset.y -4", Status::Ok},
        {"expect field Probe(/Rig).offset (1,-4,3)", Status::Ok},
        {"set Probe(/Rig).numbers[+] 4", Status::Ok},
        {"expect field Probe(/Rig).numbers[3] 4", Status::Ok},
        {"set Probe(/Rig).targets[+] /Door", Status::Ok},
        {"expect field Probe(/Rig).targets[0] /Door", Status::Ok},
        {"expect field Animator(/Panel).parameters[0].name \"run\"", Status::Ok},
        {"set Animator(/Panel).parameters[0].value true", Status::Ok},
        {"expect param /Panel run true", Status::Ok},
        {"expect param /Panel run false", Status::Failed, "found true"},
        {"expect param /Panel jump true", Status::Error,
         "has no parameter \"jump\" (its parameters: run)"},
        {"set Animator(/Panel).parameters[+].name \"jump\"", Status::Ok},
        {"expect param /Panel jump true", Status::Ok},  // a copy of the last, renamed
        {"expect field Animator(/Panel).parameters[1].name \"jump\"", Status::Ok},
        {"expect param /Rig run true", Status::Error, "/Rig has no Animator"},
        {"expect rotation /Door 0 90 0", Status::Ok},
        {"expect rotation /Door 360 -270 0", Status::Ok},  // the same rotation
        {"expect rotation /Door 0 91 0", Status::Failed, "found ("},
        {"expect rotation /Rig 0 0 0", Status::Ok},
    };
    for (const Step& s : steps) {
        Outcome outcome = run(s.line);
        EXPECT_EQ(outcome.status, s.status) << s.line << ": " << outcome.message;
        EXPECT_NE(outcome.message.find(s.message), std::string::npos)
            << s.line << ": " << outcome.message;
    }
    EXPECT_EQ(probe.offset, Vec3(1, -4, 3));
    EXPECT_EQ(probe.numbers, (std::vector<int>{1, 2, 3, 4}));
    ASSERT_EQ(animator.parameters.size(), 2u);
}

// The name `right` arrives as the number 1, and a plain number is passed through as it is.
TEST_F(Commands, EnumeratedArgumentsByNameOrNumber) {
    const size_t start = engine.log().lines().size();
    EXPECT_EQ(status("call Probe(/Rig).Face right"), Status::Ok);
    EXPECT_EQ(status("call Probe(/Rig).Face 2"), Status::Ok) << "numbers still work";
    EXPECT_EQ(logged_since(start),
              (std::vector<std::string>{"Probe Rig faces 1", "Probe Rig faces 2"}));
}

// The override is given before the component exists, and the callback here discards it, so the
// label can only come from the runner itself, which remembers overrides and applies them to
// components it adds. The expected lines show the label already set when the Probe logs it, before
// its enable line.
TEST_F(Commands, AddSetsTheOverriddenFieldsBeforeTheFirstHooks) {
    Runner with{
        Environment{&engine, [](const std::string&, const std::string&, const Value&) {}, nullptr}};
    auto outcome = [&](const char* line) { return with.execute(parse_line(line)); };
    EXPECT_EQ(outcome("override Probe.label \"added\"").status, Status::Ok);
    const size_t start = engine.log().lines().size();
    EXPECT_EQ(outcome("add Probe /Panel").status, Status::Ok);
    EXPECT_EQ(logged_since(start),
              (std::vector<std::string>{"Probe Panel awake", "Probe Panel label added",
                                        "Probe Panel enable"}));
    EXPECT_EQ(outcome("expect field Probe(/Panel).label \"added\"").status, Status::Ok);
    EXPECT_EQ(outcome("add Probe /Nope").message, "there is no root object named \"Nope\"");
    EXPECT_EQ(outcome("add Text /Rig").status, Status::Ok) << "an override of Probe only";
}

// 1772366400 is 2026-03-01 12:00:00 UTC in Unix seconds. Sixty frames add one second, and setting
// the clock again to 16:00 replaces that running time, landing 4 * 3600 seconds after the first
// value.
TEST_F(Commands, ClockSetsTheDevicesUtcTimeNow) {
    EXPECT_EQ(status("clock \"2026-03-01T12:00:00Z\""), Status::Ok);
    EXPECT_DOUBLE_EQ(engine.clock().utc_now(), 1772366400.0);
    engine.run_frames(60);
    EXPECT_NEAR(engine.clock().utc_now(), 1772366401.0, 1e-6) << "it runs on with the game";
    EXPECT_EQ(status("clock \"2026-03-01T16:00:00Z\""), Status::Ok);
    EXPECT_NEAR(engine.clock().utc_now(), 1772366400.0 + 4 * 3600, 1e-6);
}

TEST_F(Commands, RemoteConfigTakesTheEmptyText) {
    EXPECT_EQ(status("ads remote \"\""), Status::Ok);
    EXPECT_EQ(Constantss::adsRemoteConfigStatus, "");
    EXPECT_EQ(status("ads remote \"0\""), Status::Ok);
    EXPECT_EQ(Constantss::adsRemoteConfigStatus, "0");
    // The setting is static and not part of the engine, so it would carry over into the next test
    // in the same process; this puts a fixed value back.
    Constantss::adsRemoteConfigStatus = "1";
}

// The second line fails because count is 0 and not 9. The result points at that command with its
// line number counted from 1, and the last log line is still the ping, which shows that the third
// command was not run.
TEST_F(Commands, ARunStopsAtTheFirstCommandThatDoesNotHold) {
    Script script;
    ASSERT_TRUE(parse_script("call Probe(/Rig).Ping\n"
                             "expect field Probe(/Rig).count 9\n"
                             "call Probe(/Rig).Tock\n",
                             script)
                    .empty());
    Runner::Result result = runner.run(script);
    EXPECT_EQ(result.outcome.status, Status::Failed);
    ASSERT_NE(result.command, nullptr);
    EXPECT_EQ(result.command->line, 2u);
    EXPECT_EQ(engine.log().lines().back().text, "Probe Rig ping");
}

}  // namespace
}  // namespace vexo::testing
