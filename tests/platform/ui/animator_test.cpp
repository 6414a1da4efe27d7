/*
 * Checks how an Animator plays timed states: when events fire, how a state loops, ends or goes on
 * to its next one, and what interrupts it. The fixture sets up an animator on an object that is
 * not yet alive and binds events to a probe that keeps a list of notes. The tests then step the
 * engine and compare the notes, the current state and its time. A frame is 0.25 s at time scale 1,
 * and the expected times rest on that. Misuse shows up as warnings naming the object, bad scene
 * data as an error text from write.
 */
#include "platform/render/animator.h"
#include "ui_test_support.h"

namespace vexo::testing {
namespace {

class Animation : public UiWorld {
  protected:
    // Lives on an object of its own, so it goes on recording when the animator's object is
    // deactivated or destroyed.
    Probe& probe = world.create_object("Game").add_component<Probe>();

    AnimationEvent note_at(float time, const char* text) {
        return AnimationEvent{time, bind(probe, "note", Value(text))};
    }
    static AnimatorState state(std::string name, float length, bool loop = false,
                               std::string next = {}, std::vector<AnimationEvent> events = {}) {
        return AnimatorState{std::move(name), length, loop, std::move(next), std::move(events)};
    }
    // As a scene loads it: fields first, then the object comes to life.
    Animator& make_animator(std::vector<AnimatorState> states, std::string default_state = {}) {
        GameObject& o = world.create_unborn("Cutscene");
        Animator& a = o.add_component<Animator>();
        a.states = std::move(states);
        a.default_state = std::move(default_state);
        // The one parameter these animators know, off at the start.
        a.parameters = {{"open", false}};
        // Waking checks the state list and enabling plays the default state, so both fields must
        // be filled before this call.
        world.bring_to_life(o);
        return a;
    }
};

TEST_F(Animation, EventsFireOnceEachWhenTheStateTimeReachesThem) {
    Animator& a =
        make_animator({state("Intro", 2, false, {},
                             {note_at(0.3f, "a"), note_at(0.5f, "b"), note_at(1.0f, "c")})},
                      "Intro");
    EXPECT_TRUE(a.is_playing("Intro"));
    engine.step_frame();  // 0.25
    EXPECT_TRUE(probe.notes.empty());
    engine.step_frame();  // 0.5: "b" is reached exactly
    EXPECT_EQ(probe.notes, (Notes{"a", "b"}));
    engine.step_frame();  // 0.75
    EXPECT_EQ(probe.notes, (Notes{"a", "b"}));
    engine.run_frames(5);  // 2.0: the end
    EXPECT_EQ(probe.notes, (Notes{"a", "b", "c"}));
    EXPECT_FALSE(a.is_playing("Intro"));
    EXPECT_EQ(a.current_state(), "Intro") << "a finished state holds at its end";
    EXPECT_FLOAT_EQ(a.state_time(), 2);
    // Frames after the end must not fire the events again.
    engine.run_frames(4);
    EXPECT_EQ(probe.notes.size(), 3u);
}

TEST_F(Animation, SeveralEventsInOneFrameFireInTimeOrderTiesAsListed) {
    // The first frame covers 0 to 0.25, so all four events are due at once. They must come out by
    // time rather than as listed, except that b1 and b2 share 0.2 and keep their listed order.
    make_animator(
        {state("Intro", 1, false, {},
               {note_at(0.2f, "b1"), note_at(0.1f, "a"), note_at(0.2f, "b2"), note_at(0, "zero")})},
        "Intro");
    engine.step_frame();
    EXPECT_EQ(probe.notes, (Notes{"zero", "a", "b1", "b2"}));
}

TEST_F(Animation, EventAtTimeZeroFiresOnTheFirstUpdateAfterPlayEvenWithoutTimePassing) {
    Animator& a =
        make_animator({state("Idle", 1, false, {}, {note_at(0, "zero"), note_at(0.1f, "later")})});
    EXPECT_EQ(a.current_state(), "") << "no default state: nothing plays";
    // At speed 0 the state time stays at 0, so only the event at exactly 0 can fall due. The later
    // frames find the time still at 0 and must not fire it a second time.
    a.speed = 0;
    a.play("Idle");
    EXPECT_TRUE(probe.notes.empty()) << "play itself fires nothing";
    engine.step_frame();
    EXPECT_EQ(probe.notes, Notes{"zero"});
    engine.run_frames(3);
    EXPECT_EQ(probe.notes, Notes{"zero"});
    EXPECT_FLOAT_EQ(a.state_time(), 0);
}

TEST_F(Animation, StateTimeFollowsScaledTimeAndSpeed) {
    struct Case {
        float speed, time_scale, expected;
    };
    // The expected time is the 0.25 s frame times speed and time scale: speed 2 gives 0.5, time
    // scale 0.5 gives 0.125. A negative speed holds the time at 0 instead of running it backwards.
    const Case cases[] = {
        {1, 1, 0.25f}, {2, 1, 0.5f}, {1, 0.5f, 0.125f}, {1, 0, 0}, {0, 1, 0}, {-1, 1, 0},
    };
    Animator& a = make_animator({state("Run", 10)});
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "speed " << c.speed << " time scale " << c.time_scale);
        a.speed = c.speed;
        engine.clock().set_time_scale(c.time_scale);
        // Playing again starts from 0, so each case is measured alone and does not add to the one
        // before.
        a.play("Run");
        engine.step_frame();
        EXPECT_FLOAT_EQ(a.state_time(), c.expected);
    }
}

TEST_F(Animation, LoopingStateFiresItsEventsOnEveryPassAlsoSeveralPassesInOneFrame) {
    Animator& a = make_animator(
        {state("Spin", 0.5f, true, {}, {note_at(0.1f, "early"), note_at(0.5f, "end")})}, "Spin");
    engine.run_frames(4);  // 1.0 s: two passes
    // The event at 0.5 lies exactly on the end of the state; it belongs to the pass that is ending
    // and fires once for each.
    EXPECT_EQ(probe.notes, (Notes{"early", "end", "early", "end"}));
    EXPECT_TRUE(a.is_playing("Spin"));
    // Reaching the end wraps at once, so after 1.0 s the time is 0 and not 0.5.
    EXPECT_FLOAT_EQ(a.state_time(), 0);

    probe.notes.clear();
    a.speed = 5;  // 1.25 s in one frame: two passes and a quarter
    a.play("Spin");
    engine.step_frame();
    EXPECT_EQ(probe.notes, (Notes{"early", "end", "early", "end", "early"}));
    // 1.25 less two passes of 0.5 leaves 0.25, which is past "early" at 0.1 for the third time but
    // short of "end".
    EXPECT_FLOAT_EQ(a.state_time(), 0.25f);
}

TEST_F(Animation, FinishedStateGoesToNextCarryingTheTimeLeftOver) {
    Animator& a = make_animator({state("Open", 0.6f, false, "Idle", {note_at(0.6f, "opened")}),
                                 state("Idle", 1, false, {},
                                       {note_at(0, "idle start"), note_at(0.1f, "idle early"),
                                        note_at(0.2f, "idle late")})},
                                "Open");
    // Two frames make 0.5, still short of Open's 0.6.
    engine.run_frames(2);
    EXPECT_EQ(a.current_state(), "Open");
    engine.step_frame();  // 0.75: Open ends at 0.6, 0.15 goes into Idle
    EXPECT_EQ(a.current_state(), "Idle");
    EXPECT_TRUE(a.is_playing("Idle"));
    EXPECT_FALSE(a.is_playing("Open"));
    EXPECT_NEAR(a.state_time(), 0.15f, 1e-5f);
    // The event on Open's end comes before those of Idle. Idle has used 0.15 s, so its events at 0
    // and 0.1 have fired and the one at 0.2 still waits.
    EXPECT_EQ(probe.notes, (Notes{"opened", "idle start", "idle early"}));
}

TEST_F(Animation, PlayingAnUnknownStateWarnsAndChangesNothing) {
    Animator& a = make_animator({state("Walk", 2, true)}, "Walk");
    engine.run_frames(2);
    // The refused call must not disturb Walk: it stays at 0.5 after two frames and goes on to 0.75
    // with the next.
    a.play("Fly");
    EXPECT_EQ(warnings_with({"/Cutscene", "\"Fly\""}), 1u);
    EXPECT_EQ(a.current_state(), "Walk");
    EXPECT_TRUE(a.is_playing("Walk"));
    EXPECT_FLOAT_EQ(a.state_time(), 0.5f);
    engine.step_frame();
    EXPECT_FLOAT_EQ(a.state_time(), 0.75f);
}

TEST_F(Animation, BadStateListsAreReportedWhenTheAnimatorWakesAndNextIsCheckedAtTheEnd) {
    // Two states share a name and the first has a next that is not in the list. Both are reported
    // before any frame runs.
    Animator& a = make_animator({state("Jump", 0.25f, false, "Land"), state("Jump", 1)}, "Jump");
    EXPECT_EQ(warnings_with({"/Cutscene", "\"Jump\"", "twice"}), 1u);
    EXPECT_EQ(warnings_with({"\"Land\"", "does not exist"}), 1u);
    // The first of the two Jump states is the one that plays: its length is 0.25, so a single
    // frame ends it. The missing next is then reported again, and the animator stops on Jump at
    // its end time.
    engine.step_frame();
    EXPECT_EQ(warnings_with({"\"Jump\" ended", "\"Land\""}), 1u);
    EXPECT_EQ(a.current_state(), "Jump");
    EXPECT_FALSE(a.is_playing());
    EXPECT_FLOAT_EQ(a.state_time(), 0.25f);
}

TEST_F(Animation, PlayingAStateAgainRestartsIt) {
    Animator& a = make_animator({state("Hit", 1, false, {}, {note_at(0.25f, "hit")})}, "Hit");
    // At 0.75 the event has fired once. Playing the state again sets the time back to 0, so one
    // frame reaches 0.25 and fires it again.
    engine.run_frames(3);
    EXPECT_EQ(probe.notes, Notes{"hit"});
    a.play("Hit");
    EXPECT_FLOAT_EQ(a.state_time(), 0);
    engine.step_frame();
    EXPECT_EQ(probe.notes, (Notes{"hit", "hit"}));
}

TEST_F(Animation, HandlerThatDeactivatesTheAnimatorEndsThePassWithoutFiringTheRest) {
    // The first event deactivates the object that holds the animator. The event sharing its time
    // and the later one must both be dropped, in this frame and in the four that follow.
    Animator& a = make_animator({state("Outro", 1, false, {},
                                       {AnimationEvent{0.25f, bind(probe, "deactivate_victim")},
                                        note_at(0.25f, "same time"), note_at(0.5f, "later")})},
                                "Outro");
    GameObject& cutscene = a.game_object();
    // deactivate_victim acts on this pointer, so it has to be set before the frame that fires the
    // event.
    probe.victim = &cutscene;
    engine.step_frame();
    EXPECT_EQ(probe.notes, Notes{"deactivate"});
    EXPECT_FALSE(cutscene.active_self());
    EXPECT_FALSE(a.is_playing());
    engine.run_frames(4);
    EXPECT_EQ(probe.notes, Notes{"deactivate"});

    cutscene.set_active(true);
    EXPECT_TRUE(a.is_playing("Outro")) << "enabling plays the default state from the start";
    EXPECT_FLOAT_EQ(a.state_time(), 0);
    // The state started over at 0, so its first event fires and deactivates the object once more;
    // "same time" is dropped again.
    engine.step_frame();
    EXPECT_EQ(probe.notes, (Notes{"deactivate", "deactivate"}));
}

TEST_F(Animation, HandlerThatPlaysAnotherStateTakesOverFromTheNextUpdate) {
    Animator* a = &make_animator({state("Talk", 1, false, {}, {}),
                                  state("Fight", 1, false, {}, {note_at(0, "fight start")})});
    // One event calls play on the animator itself, which exists only once make_animator has
    // returned. No default state was given, so nothing is playing yet while the list is filled.
    a->states[0].events = {AnimationEvent{0.25f, bind(*a, "play", Value("Fight"))},
                           note_at(0.25f, "talk tail")};
    a->play("Talk");
    engine.step_frame();
    EXPECT_EQ(a->current_state(), "Fight");
    // Fight starts at 0 and takes none of the current frame, so even its event at time 0 waits for
    // the next update.
    EXPECT_FLOAT_EQ(a->state_time(), 0);
    EXPECT_TRUE(probe.notes.empty()) << "the replaced state's remaining events are dropped";
    engine.step_frame();
    EXPECT_EQ(probe.notes, Notes{"fight start"});
    engine.step_frame();
    EXPECT_EQ(probe.notes, Notes{"fight start"});
}

TEST_F(Animation, HandlerThatDestroysTheAnimatorAtOnceIsSurvived) {
    Animator& a = make_animator(
        {state("Boom", 1, false, {},
               {AnimationEvent{0, bind(probe, "destroy_victim_now")}, note_at(0, "after")})},
        "Boom");
    probe.victim = &a.game_object();
    // A Ref turns false once its component is destroyed, so it can still be tested after the
    // frame, when the plain reference a may no longer be used.
    Ref<Animator> ref(&a);
    // The animator is destroyed while it is going through its own events. The second event at time
    // 0 must not fire, and the later frames must run without the animator.
    engine.step_frame();
    EXPECT_FALSE(ref);
    EXPECT_EQ(probe.notes, Notes{"destroy"});
    engine.run_frames(2);
}

TEST_F(Animation, EventWhoseCallCannotRunIsReportedAndTheNextOnesStillFire) {
    GameObject& gone = world.create_object("Gone");
    Probe& dead = gone.add_component<Probe>();
    make_animator(
        {state("Intro", 1, false, {},
               {AnimationEvent{0.1f, bind(dead, "note", Value("x"))}, note_at(0.2f, "alive")})},
        "Intro");
    // The binding was made while its target still existed, so the failure comes up only when the
    // event falls due. Both events lie within the first 0.25 s, which shows that the failed one
    // does not stop the next.
    world.destroy_immediate(gone);
    engine.step_frame();
    EXPECT_EQ(probe.notes, Notes{"alive"});
    EXPECT_EQ(warnings_with({"/Cutscene", "\"Intro\"", "no longer exists"}), 1u);
}

TEST_F(Animation, DisablingStopsAndEnablingPlaysTheDefaultStateAgain) {
    Animator& a = make_animator({state("Idle", 5, false, {}, {note_at(0.5f, "mid")})}, "Idle");
    // Brings the time to 0.25, half way to the event at 0.5.
    engine.step_frame();
    a.set_enabled(false);
    EXPECT_FALSE(a.is_playing());
    engine.run_frames(4);
    EXPECT_TRUE(probe.notes.empty());
    EXPECT_FLOAT_EQ(a.state_time(), 0.25f) << "a disabled animator's time stands still";

    // Playing while disabled gives a warning and starts nothing.
    a.play("Idle");
    EXPECT_EQ(warnings_with({"/Cutscene", "disabled or inactive"}), 1u);
    EXPECT_FALSE(a.is_playing());

    a.set_enabled(true);
    EXPECT_TRUE(a.is_playing("Idle"));
    EXPECT_FLOAT_EQ(a.state_time(), 0);
    // Enabling went back to 0 rather than going on from 0.25, so the event at 0.5 takes two
    // frames.
    engine.run_frames(2);
    EXPECT_EQ(probe.notes, Notes{"mid"});
    // stop clears the current state, whereas a state that ends by itself stays current.
    a.stop();
    EXPECT_EQ(a.current_state(), "");
    EXPECT_FALSE(a.is_playing());
}

TEST_F(Animation, BoolParametersAreSetByCodeAndScriptsAndUnknownOnesReported) {
    // No states are needed here; make_animator supplies the parameter "open".
    Animator& a = make_animator({});
    EXPECT_FALSE(a.get_bool("open"));
    a.set_bool("open", true);
    EXPECT_TRUE(a.get_bool("open"));
    // Scripts use two methods that take only the parameter's name, one for each value.
    call(a, "set_bool_false", Value("open"));
    EXPECT_FALSE(a.get_bool("open"));
    call(a, "set_bool_true", Value("open"));
    EXPECT_TRUE(a.get_bool("open"));
    EXPECT_TRUE(warnings().empty());

    // Setting an unknown name does not add it: the call warns, and reading the name still gives
    // false.
    a.set_bool("closed", true);
    EXPECT_EQ(warnings_with({"/Cutscene", "\"closed\""}), 1u);
    EXPECT_FALSE(a.get_bool("closed"));
}

TEST_F(Animation, AnEndlessChainOfEmptyStatesCannotHangAFrame) {
    // Both states have length 0 and lead to each other, so each ends as soon as it starts and one
    // frame could go round for ever. The bounds ask only that the chain moves on within the frame
    // and is cut off at some point; they do not fix the number of steps.
    Animator& a = make_animator({state("Ping", 0, false, "Pong", {note_at(0, "ping")}),
                                 state("Pong", 0, false, "Ping", {note_at(0, "pong")})},
                                "Ping");
    engine.step_frame();
    EXPECT_GT(probe.notes.size(), 1u);
    EXPECT_LT(probe.notes.size(), 1000u);
    // Being cut off does not count as ending, so the animator still plays.
    EXPECT_TRUE(a.is_playing());
}

TEST_F(Animation, StatesFromSceneDataAreChecked) {
    // Builds one event as scene data. Without with_call the "call" member is left out, which gives
    // an event with nothing to run.
    auto event = [&](Value time, bool with_call = true) {
        ValueRecord r{{"time", std::move(time)}};
        if (with_call)
            r.push_back({"call", Value(ValueRecord{{"target", Value(probe.handle())},
                                                   {"method", Value("note")},
                                                   {"argument", Value("hey")}})});
        return Value(std::move(r));
    };
    // Wraps the members of one state in a list, the form the "states" field takes.
    auto state_value = [](ValueRecord members) {
        return Value(ValueList{Value(std::move(members))});
    };
    struct Case {
        const char* what;
        Value states;
        const char* error;  // fragment, "" for accepted
    };
    // An event has to lie between 0 and the length of its state: 1.5 is accepted with length 2 and
    // refused with length 1, and -0.1 is refused. A state with only a name is accepted, but one
    // that loops needs a length above 0. A misspelled member is refused rather than skipped.
    const Case cases[] = {
        {"a full state",
         state_value({{"name", Value("Intro")},
                      {"length", Value(2)},
                      {"loop", Value(true)},
                      {"next", Value("Idle")},
                      {"events", Value(ValueList{event(Value(1.5))})}}),
         ""},
        {"only a name", state_value({{"name", Value("Pose")}}), ""},
        {"no name", state_value({{"length", Value(1)}}), "needs a name"},
        {"negative length", state_value({{"name", Value("A")}, {"length", Value(-1)}}),
         "negative length"},
        {"looping without length", state_value({{"name", Value("A")}, {"loop", Value(true)}}),
         "length above 0"},
        {"event after the end",
         state_value({{"name", Value("A")},
                      {"length", Value(1)},
                      {"events", Value(ValueList{event(Value(1.5))})}}),
         "after its end"},
        {"event before the start",
         state_value({{"name", Value("A")},
                      {"length", Value(1)},
                      {"events", Value(ValueList{event(Value(-0.1))})}}),
         "before the state starts"},
        {"event without a call",
         state_value({{"name", Value("A")},
                      {"length", Value(1)},
                      {"events", Value(ValueList{event(Value(0.5), false)})}}),
         "call: the binding has no target"},
        {"unknown member", state_value({{"name", Value("A")}, {"lenght", Value(1)}}),
         "unknown member \"lenght\""},
    };
    Animator& a = make_animator({});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied first, so the size after the write tells what this case alone did: one state if
        // accepted, none if refused.
        a.states.clear();
        std::string error = write(a, "states", c.states);
        if (*c.error == 0) {
            EXPECT_EQ(error, "");
            EXPECT_EQ(a.states.size(), 1u);
        } else {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            EXPECT_TRUE(a.states.empty());
        }
    }
    // Parameters follow the same rule as states: an entry without a name is refused.
    EXPECT_NE(write(a, "parameters", Value(ValueList{Value(ValueRecord{{"value", Value(true)}})}))
                  .find("needs a name"),
              std::string::npos);
}

}  // namespace
}  // namespace vexo::testing
