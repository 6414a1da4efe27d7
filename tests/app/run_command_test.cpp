/*
 * Runs run_command in this process on small scripts and checks its exit code together with what it
 * printed. The fixture writes the script to a temporary file, captures stdout and stderr around
 * the call and keeps both texts for the test. The cases follow a run through its stages: setup,
 * checking the whole script, loading scenes, running commands, and the frames added at the end.
 * Faults found before the script starts must leave stdout empty.
 */
#include <gtest/gtest.h>

#include "app/run_command.h"
#include "app_test_support.h"
#include "platform/engine/key_value_store.h"
#include "support/probe.h"

namespace vexo::testing {
namespace {

// Runs `vexo run` on the test scenes with a script written to a temporary file.
class RunCommand : public ::testing::Test {
  protected:
    void SetUp() override { testbed::register_probe_types(); }

    // Each call overwrites the same script file, so a test can run several scripts in turn; the
    // other options stay as the test left them.
    int run(const std::string& script_text) {
        options.script = dir.write("case.vexo", script_text);
        return run();
    }
    int run() {
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        // Nothing is asserted while the output is captured. Both texts are replaced on every run,
        // so checks on one run must come before the next.
        int code = run_command(options);
        out = ::testing::internal::GetCapturedStdout();
        err = ::testing::internal::GetCapturedStderr();
        return code;
    }
    std::string script_path() const { return dir.path("case.vexo"); }

    TempDir dir;
    RunOptions options = [] {
        RunOptions o;
        o.scenes_dir = "tests/scenarios/scenes";
        o.settings_path = "";
        return o;
    }();
    std::string out;
    std::string err;
};

TEST_F(RunCommand, APassingScriptExitsZero) {
    // Rig's count starts at 1 in the scene data, so adding 2 gives the 3 that both the field and
    // the log line show.
    EXPECT_EQ(run("scene Lab\n"
                  "call Probe(/Rig).Add 2\n"
                  "expect field Probe(/Rig).count 3\n"
                  "expect log \"Probe Rig count 3\"\n"),
              kRunPassed)
        << err;
    EXPECT_EQ(err, "");
    EXPECT_NE(out.find("Probe Rig count 3\n"), std::string::npos) << "the log goes to stdout";
}

TEST_F(RunCommand, AFailedExpectationExitsOneAndSaysWhereAndWhat) {
    EXPECT_EQ(run("scene Lab\n"
                  "expect field Probe(/Rig).count 5   # data says 1\n"
                  "call Probe(/Rig).Ping\n"),
              kRunExpectationFailed);
    EXPECT_EQ(
        err, script_path() + ":2: expectation failed: expect field Probe(/Rig).count 5: found 1\n");
    EXPECT_EQ(out.find("Probe Rig ping"), std::string::npos) << "the run stops at the failure";
}

TEST_F(RunCommand, AnUnknownObjectAtRunTimeExitsTwo) {
    // The path is well formed, so the script is accepted and Lab is loaded; only when the press
    // runs does the missing root show. The message therefore repeats the command, unlike the
    // faults found beforehand.
    EXPECT_EQ(run("scene Lab\npress /Menu/Play\n"), kRunBadScript);
    EXPECT_EQ(err, script_path() +
                       ":2: error: press /Menu/Play: there is no root object named \"Menu\"\n");
}

TEST_F(RunCommand, SyntaxErrorsAreAllReportedBeforeAnythingRuns) {
    // Three of the four lines are wrong, and each is reported with its own number. The first line
    // is valid but must not run either.
    EXPECT_EQ(run("scene Lab\nframes many\nexpect field Probe(/Rig).count\njump\n"), kRunBadScript);
    EXPECT_NE(err.find(script_path() + ":2: frames: \"many\" is not a whole number\n"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find(script_path() + ":3: usage: expect field TARGET.FIELD VALUE\n"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find(script_path() + ":4: unknown command \"jump\" (known: scene, override,"),
              std::string::npos)
        << err;
    EXPECT_EQ(out, "") << "no scene was loaded";
}

TEST_F(RunCommand, UnknownNamesAreReportedBeforeAnythingRuns) {
    // Types and methods can be looked up without a scene, so these faults are found before Lab is
    // loaded. The whole of stderr is compared, which also fixes the order of the messages.
    EXPECT_EQ(run("scene Lab\ncall Probe(/Rig).Jump\nset Robot.speed 2\n"), kRunBadScript);
    EXPECT_EQ(err, script_path() + ":2: Probe has no method \"Jump\"\n" + script_path() +
                       ":3: unknown behaviour type \"Robot\"\n");
    EXPECT_EQ(out, "");
}

TEST_F(RunCommand, ScenesLoadByNameOrBuildIndex) {
    // The build list is Lab, Menu, Annex, numbered from 0, so scene 1 is Menu and Annex is scene
    // 2.
    EXPECT_EQ(run("scene 1\nexpect scene Menu\nexpect scene 1\nscene Annex\nexpect scene 2\n"),
              kRunPassed)
        << err;
    EXPECT_EQ(run("scene 7\n"), kRunBadScript);
    EXPECT_NE(err.find("there is no scene number 7: the build list has 3"), std::string::npos)
        << err;
    EXPECT_EQ(run("scene Attic\n"), kRunBadScript);
    EXPECT_NE(err.find("Attic"), std::string::npos) << err;
    EXPECT_EQ(run("scene Lab\nexpect scene Menu\n"), kRunExpectationFailed);
    EXPECT_NE(err.find("found Lab (build index 0)"), std::string::npos) << err;
}

TEST_F(RunCommand, ABadOverrideFailsTheLoadItWasFor) {
    // Lab's Arm has no numbers, so there is no element 1 to override there.
    EXPECT_EQ(run("override Probe.numbers[1] 42\nscene Lab\n"), kRunBadScript);
    EXPECT_NE(err.find(script_path() + ":2: error: scene Lab: "), std::string::npos) << err;
    EXPECT_NE(err.find("override Probe.numbers[1]"), std::string::npos) << err;
}

TEST_F(RunCommand, WithoutAScriptTheFirstSceneRunsForTheFramesAsked) {
    options.frames = 3;
    options.log_path = dir.path("run.log");
    EXPECT_EQ(run(), kRunPassed) << err;
    EXPECT_EQ(out, "") << "the log went to the file";
    std::string log = TempDir::read(options.log_path);
    // Awake is the first thing logged, so nothing else may write to the log before the scene's
    // objects wake.
    EXPECT_TRUE(log.starts_with("Probe Rig awake\n")) << log;
    EXPECT_NE(log.find("Probe Ball start\n"), std::string::npos) << log;
}

TEST_F(RunCommand, TheSceneOptionAndExtraTimeFrameTheScript) {
    // --scene loads and runs the scene's first frame; the script runs; then one more second.
    options.scene = "Menu";
    options.seconds = 1;
    options.log_path = dir.path("run.log");
    EXPECT_EQ(run("expect scene Menu\n"
                  "expect field Probe.frames 1\n"
                  "set Probe.log_frames true\n"),
              kRunPassed)
        << err;
    std::string log = TempDir::read(options.log_path);
    // One frame comes from loading the scene and 60 from the extra second, so the last is frame
    // 61. Logging is switched on by the script, after the first frame. Finding 61 without 62 pins
    // the count from both sides.
    EXPECT_NE(log.find("Probe Counter frame 61\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("Probe Counter frame 62"), std::string::npos) << log;
}

TEST_F(RunCommand, SavedKeysReachTheSaveFile) {
    options.save = dir.path("save.db");
    EXPECT_EQ(run("int coins 5\ntext name \"Robo\"\n"), kRunPassed) << err;
    // The save is opened again after run_command has returned, so the values come from the file
    // and not from the run's memory.
    auto store = KeyValueStore::open(options.save, [](const std::string&) {});
    EXPECT_EQ(store->get_int("coins"), 5);
    EXPECT_EQ(store->get_string("name"), "Robo");
}

TEST_F(RunCommand, BadSetupsExitTwo) {
    struct Case {
        const char* name;
        // Lambdas that capture nothing convert to this plain function pointer, so each case can
        // carry its own change to the options.
        void (*change)(RunOptions& o, const TempDir& dir);
        const char* error;  // part of stderr
    };
    const Case cases[] = {
        {"missing script", [](RunOptions& o, const TempDir& d) { o.script = d.path("none.vexo"); },
         "none.vexo: cannot read the script"},
        {"seconds and frames",
         [](RunOptions& o, const TempDir&) {
             o.seconds = 1;
             o.frames = 1;
         },
         "give --seconds or --frames, not both"},
        {"missing settings",
         [](RunOptions& o, const TempDir& d) { o.settings_path = d.path("settings.json"); },
         "settings.json"},
        {"missing build list", [](RunOptions& o, const TempDir& d) { o.scenes_dir = d.path(""); },
         "build.json"},
        {"unknown first scene", [](RunOptions& o, const TempDir&) { o.scene = "Attic"; }, "Attic"},
    };
    for (const Case& c : cases) {
        // Starting from fresh options keeps one case's fault out of the next; the test scenes are
        // then set again, and the change is applied last so that it can replace any of them.
        options = RunOptions{};
        options.scenes_dir = "tests/scenarios/scenes";
        options.settings_path = "";
        c.change(options, dir);
        // This run() writes no script, so apart from the case that names a missing one, the fault
        // lies in the setup alone.
        EXPECT_EQ(run(), kRunBadScript) << c.name;
        EXPECT_NE(err.find(c.error), std::string::npos) << c.name << ": " << err;
    }
}

}  // namespace
}  // namespace vexo::testing
