/*
 * Drives a session by hand while a recorder writes it down as a script, compares the whole file
 * with the expected text, and replays it on a second host. The steps have an order: store and
 * device are set first, write_setup saves them, the scene is loaded and written explicitly, and
 * listen then makes later inputs record themselves until finish. The replay has to reach the same
 * log, frame count and next random number, which ties the file's text to what it does when run.
 */
#include <gtest/gtest.h>

#include "app/host.h"
#include "app/play_script.h"
#include "app/scenario/runner.h"
#include "app/scenario/session_recorder.h"
#include "app_test_support.h"
#include "platform/engine/engine.h"
#include "platform/engine/key_value_store.h"
#include "platform/ui/button.h"
#include "support/probe.h"

namespace vexo::testing {
namespace {

using scenario::SessionRecorder;

// A session on the test scenes' Menu (a Probe counting the Play button's clicks, a
// locked button, a Next button that loads Annex), driven by hand and recorded.
class SessionRecording : public ::testing::Test {
  protected:
    void SetUp() override { testbed::register_probe_types(); }

    // Creates a host of its own for each call, so the recorded and the replayed session share no
    // engine. The scenes path is relative, so the tests need a working directory that contains
    // tests/. The result may be null, and callers assert on it before use.
    static std::unique_ptr<Host> start(uint64_t seed) {
        HostOptions options;
        options.scenes_dir = "tests/scenarios/scenes";
        options.settings_path = "";
        options.seed = seed;
        options.log_to_stdout = false;
        // log_of reads the lines from memory, so without this option the two logs could not be
        // compared.
        options.keep_log_in_memory = true;
        std::string error;
        auto host = Host::create(options, error);
        EXPECT_TRUE(host) << error;
        return host;
    }
    // The path must name a loaded object that has a Button, as both lookups are dereferenced at
    // once. Callers look the button up again for each click instead of keeping the reference
    // across a scene change.
    static Button& button(Engine& engine, const char* path) {
        return *engine.world().find_path(path)->get_component<Button>();
    }
    static std::vector<std::string> log_of(Engine& engine) {
        std::vector<std::string> lines;
        for (const DebugLog::Line& line : engine.log().lines())
            lines.push_back(line.text);
        return lines;
    }

    // Must be declared before path, whose initializer uses it: members are initialized in the
    // order of their declaration.
    TempDir dir;
    std::string path = dir.path("session.vexo");
};

TEST_F(SessionRecording, WritesTheStartTheInputsBetweenFramesAndTheEndAndReplaysThem) {
    auto session = start(77);
    ASSERT_TRUE(session);
    Engine& engine = session->engine();
    engine.store().set_int("menu.count", 4);
    // The space in the key and the quotes in the value make the recorder quote the one and escape
    // the other. The file lists the keys in sorted order, so "note" comes before "player name"
    // although it is set later.
    engine.store().set_string("player name", "Ann \"A\"");
    engine.store().set_string("note", "two\nlines");  // no script line holds it
    engine.device().set_reachability(NetworkReachability::ViaCarrierDataNetwork);
    engine.device().set_memory_mb(512);
    std::string error;
    auto recorder = SessionRecorder::open(path, engine, error);
    ASSERT_TRUE(recorder) << error;
    // Comes after the store and device changes above because it writes the state as it is now.
    recorder->write_setup();
    ASSERT_EQ(run_commands(engine, {"scene Menu"}), "");
    // The recorder does not listen yet, so the scene command has to be written by hand, after it
    // has run without an error.
    recorder->write_command("scene Menu");
    recorder->listen();

    Input& input = engine.input();
    button(engine, "/Canvas/Play").click();
    engine.run_frames(3);
    button(engine, "/Canvas/Locked").click();  // refused: no input
    input.set_touch_count(2);
    input.set_axis("Horizontal", 0.25f);
    input.set_axis("Horizontal", 0.25f);  // changes nothing
    engine.step_frame();
    input.press_primary_button();
    engine.set_application_paused(true);
    engine.run_frames(2);
    engine.set_application_paused(false);
    button(engine, "/Canvas/Play").click();
    button(engine, "/Canvas/Next").click();  // Annex loads at the end of the next frame
    // Two frames are enough for Annex to be the current scene when finish writes its scene
    // expectation.
    engine.run_frames(2);
    // Drawn after the last recorded frame, so the replay can draw at the same point and compare.
    const uint32_t drawn = engine.random().next_u32();
    ASSERT_EQ(recorder->finish({"expect int menu.count 4"}), "");

    // Frames are counted and written as one line when the next input arrives: three frames after
    // the first press become "frames 3" ahead of "touch 2". The presses of Play and Next have no
    // frame between them, so no frames line separates them. The lines given to finish follow the
    // recorder's own scene expectation.
    EXPECT_EQ(TempDir::read(path), "# A recorded session; replay it with: vexo run --script " +
                                       path +
                                       "\n"
                                       "seed 77\n"
                                       "int menu.count 4\n"
                                       "# the save's key \"note\" cannot be written in a script\n"
                                       "text \"player name\" \"Ann \\\"A\\\"\"\n"
                                       "network carrier\n"
                                       "memory 512\n"
                                       "scene Menu\n"
                                       "press /Canvas/Play\n"
                                       "frames 3\n"
                                       "touch 2\n"
                                       "axis Horizontal 0.25\n"
                                       "frames 1\n"
                                       "click\n"
                                       "app pause\n"
                                       "frames 2\n"
                                       "app resume\n"
                                       "press /Canvas/Play\n"
                                       "press /Canvas/Next\n"
                                       "frames 2\n"
                                       "expect scene Annex\n"
                                       "expect int menu.count 4\n");
    input.set_axis("Vertical", 1);  // after the end: not written
    EXPECT_EQ(TempDir::read(path).find("Vertical"), std::string::npos);

    // The replay starts from nothing, as `vexo run --script` does, and ends the same.
    auto replay = start(1);
    // This host started with seed 1, so the random numbers can agree only if the script's "seed
    // 77" line takes effect.
    ASSERT_TRUE(replay);
    scenario::Script script;
    ASSERT_TRUE(scenario::load_script(path, script).empty());
    ASSERT_TRUE(scenario::check_script(script).empty());
    scenario::Runner runner(scenario::Environment{&replay->engine(), {}, nullptr});
    const scenario::Runner::Result result = runner.run(script);
    EXPECT_EQ(result.outcome.status, scenario::Outcome::Status::Ok) << result.outcome.message;
    Engine& again = replay->engine();
    EXPECT_EQ(log_of(again), log_of(engine)) << "the same hooks and clicks in the same frames";
    EXPECT_EQ(again.clock().frame_count(), engine.clock().frame_count());
    EXPECT_EQ(again.random().next_u32(), drawn) << "the same random numbers";
}

TEST_F(SessionRecording, AFileThatCannotBeWrittenIsNamed) {
    auto session = start(1);
    ASSERT_TRUE(session);
    std::string error;
    // The parent folders do not exist and open does not create them. It returns null and puts the
    // full path into the error.
    EXPECT_EQ(SessionRecorder::open(dir.path("no/such/dir/x.vexo"), session->engine(), error),
              nullptr);
    EXPECT_EQ(error, dir.path("no/such/dir/x.vexo") + ": cannot open the recording for writing");
}

}  // namespace
}  // namespace vexo::testing
