/*
 * Checks which changes to an engine's input reach its observer: changes made from outside the
 * frame are recorded as lines of text, in order, while writes made by the game's own hooks are
 * not. The fixture ties one recorder to the input of a fresh engine, so a test drives the input or
 * the engine and then compares the recorded lines with the exact list it expects. A small
 * component plays the game's part where writes from inside are needed.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/engine/engine.h"
#include "support/heard_inputs.h"

namespace vexo::testing {
namespace {

// The game's own use of the input: an axis written every frame and on every pause, as
// the on-screen controls and the game's handlers do.
class AxisWriter : public Reflected<AxisWriter> {
  public:
    static void describe(TypeBuilder<AxisWriter>& t) { t.name("AxisWriter"); }
    void awake() override { engine().input().set_axis("Lift", -1); }
    void update() override {
        // The frame number differs in each update, so these writes are real changes; a constant
        // would stay silent even if the game's writes were reported.
        engine().input().set_axis("Lift", float(engine().clock().frame_count()));
        engine().input().set_touch_count(int(engine().clock().frame_count()));
    }
    void on_application_pause(bool paused) override {
        engine().input().set_axis("Brake", paused ? 1.0f : 0.0f);
    }
};

class PlayerInputs : public ::testing::Test {
  protected:
    Engine engine;
    Input& input = engine.input();
    // Declared after the engine, so it is destroyed before the engine whose input it was built on.
    HeardInputs heard{input};
};

TEST_F(PlayerInputs, EveryInputBetweenFramesIsHeardInOrder) {
    input.set_touch_count(2);
    input.set_axis("Horizontal", 0.5f);
    input.press_primary_button();
    engine.step_frame();
    input.set_axis("Horizontal", -0.25f);
    engine.set_application_paused(true);
    engine.set_application_focus(false);
    engine.set_application_focus(true);
    engine.set_application_paused(false);
    EXPECT_EQ(heard.lines,
              (HeardLines{"touch 2", "axis Horizontal 0.5", "click", "axis Horizontal -0.25",
                          "app pause", "app unfocus", "app focus", "app resume"}));
}

TEST_F(PlayerInputs, AnInputThatChangesNothingIsNotHeard) {
    struct Case {
        const char* what;
        std::function<void()> input;
    };
    input.set_axis("Vertical", 0.75f);
    input.set_touch_count(1);
    input.press_primary_button();
    // No frame is stepped after the click, so it is still pending for the second-click case;
    // clearing drops the lines the setup produced.
    heard.lines.clear();
    const Case cases[] = {
        {"an axis set to the value it has", [&] { input.set_axis("Vertical", 0.75f); }},
        {"an axis never written set to 0", [&] { input.set_axis("Mouse X", 0); }},
        {"the touches there already", [&] { input.set_touch_count(1); }},
        {"a second click before the frame", [&] { input.press_primary_button(); }},
    };
    for (const Case& c : cases) {
        c.input();
        EXPECT_TRUE(heard.lines.empty()) << c.what;
    }
    // The count goes from 1 to 0, so this is a change, and the line carries the clamped 0 rather
    // than the -3 passed in.
    input.set_touch_count(-3);
    EXPECT_EQ(heard.lines, (HeardLines{"touch 0"})) << "heard as the count the input keeps";
}

TEST_F(PlayerInputs, TheGamesOwnInputsAreNotHeard) {
    struct Source : SceneSource {
        std::string build(Engine& e, const std::string& name) override {
            e.world().create_unborn(name).add_component<AxisWriter>();
            return {};
        }
    } source;
    engine.scenes().set_source(&source);
    ASSERT_EQ(engine.scenes().load_now("Level"), "");
    EXPECT_EQ(input.axis("Lift"), -1) << "the scene's awake wrote it";
    engine.run_frames(3);
    EXPECT_EQ(input.axis("Lift"), 3) << "the frames' updates wrote it";
    engine.set_application_paused(true);
    EXPECT_EQ(input.axis("Brake"), 1) << "the pause hook wrote it";
    EXPECT_EQ(heard.lines, (HeardLines{"app pause"}))
        << "only the player's pause: not the load, the frames or what the pause caused";
}

TEST_F(PlayerInputs, NobodyListeningHearsNothingAndAnObserverCanLeave) {
    input.set_observer(nullptr);
    input.set_axis("Horizontal", 1);
    EXPECT_TRUE(heard.lines.empty());
    input.set_observer(&heard);
    // The unheard write of 1 still took effect, so 0 is a change here. Had it been lost, this
    // would set an unwritten axis to 0 and stay silent.
    input.set_axis("Horizontal", 0);
    EXPECT_EQ(heard.lines, (HeardLines{"axis Horizontal 0"}));
}

}  // namespace
}  // namespace vexo::testing
