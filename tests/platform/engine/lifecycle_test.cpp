/*
 * Checks when and in what order component hooks run, how handles expire, and how scenes and engine
 * systems behave, all against a real Engine. Most tests attach Recorder components, drive the
 * engine with step_frame or run_frames, and compare the shared journal with the exact sequence
 * expected. Several clear the journal between phases, so that each comparison covers one phase
 * only. Effects that must be immediate are compared before the next step_frame, deferred ones such
 * as start and destroy after it. The last two tests do without the fixture and read a handle or a
 * step counter instead.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "recorder.h"

namespace vexo::testing {
namespace {

// GoogleTest builds a new fixture object for every test, so each one gets its own Engine, while
// the journal outlives them all.
class Lifecycle : public ::testing::Test {
  protected:
    // The journal is a function-local static in Recorder, so entries left by an earlier test, even
    // one outside this fixture, would otherwise end up in the first comparison.
    void SetUp() override { Recorder::journal().clear(); }
    std::vector<std::string>& journal() { return Recorder::journal(); }
    // A parent with two children, each with a Recorder, created unborn and then started.
    GameObject& make_family() {
        World& world = engine.world();
        GameObject& parent = world.create_unborn("P");
        parent.add_component<Recorder>();
        for (const char* name : {"C1", "C2"}) {
            GameObject& child = world.create_unborn(name, &parent);
            child.add_component<Recorder>();
        }
        // Called once, on the parent, after all components are attached: this single call wakes
        // the whole tree, so the hook order comes from the engine's walk and not from the order of
        // the calls above.
        world.bring_to_life(parent);
        return parent;
    }
    Engine engine;
};

// Entering visits P, C1, C2 and leaving visits the exact reverse. The journal is cleared before
// each phase, so every list must match in full, with no extra or repeated hook.
TEST_F(Lifecycle, ParentsFirstOnTheWayInChildrenFirstOnTheWayOut) {
    GameObject& parent = make_family();
    EXPECT_EQ(journal(), (std::vector<std::string>{"P.awake", "P.enable", "C1.awake", "C1.enable",
                                                   "C2.awake", "C2.enable"}));
    journal().clear();
    // awake and enable have already run inside bring_to_life, but start waits for the first frame.
    // Updates leave no entries here because log_updates is off by default.
    engine.step_frame();
    EXPECT_EQ(journal(), (std::vector<std::string>{"P.start", "C1.start", "C2.start"}));
    journal().clear();
    parent.set_active(false);
    EXPECT_EQ(journal(), (std::vector<std::string>{"C2.disable", "C1.disable", "P.disable"}));
    journal().clear();
    parent.set_active(true);
    EXPECT_EQ(journal(), (std::vector<std::string>{"P.enable", "C1.enable", "C2.enable"}))
        << "awake and start run only once";
    journal().clear();
    engine.world().destroy(parent);
    EXPECT_TRUE(journal().empty()) << "destruction waits for the end of the frame";
    engine.step_frame();
    // The whole tree is disabled before the first destroy hook runs, so no object is torn down
    // while a relative is still enabled.
    EXPECT_EQ(journal(), (std::vector<std::string>{"C2.disable", "C1.disable", "P.disable",
                                                   "C2.destroy", "C1.destroy", "P.destroy"}));
}

TEST_F(Lifecycle, InactiveObjectsWaitForTheirFirstActivation) {
    World& world = engine.world();
    GameObject& object = world.create_unborn("A");
    // Switched off before it comes to life, so neither bring_to_life nor a full frame runs a hook
    // on it, not even awake. The frame before activation does not count either: frames ends at 1,
    // not 2.
    object.set_active(false);
    auto& recorder = object.add_component<Recorder>();
    world.bring_to_life(object);
    engine.step_frame();
    EXPECT_TRUE(journal().empty());
    EXPECT_EQ(recorder.frames, 0);
    object.set_active(true);
    engine.step_frame();
    EXPECT_EQ(journal(), (std::vector<std::string>{"A.awake", "A.enable", "A.start"}));
    EXPECT_EQ(recorder.frames, 1);
}

TEST_F(Lifecycle, DisabledComponentIsAwokenButNotEnabledOrStarted) {
    World& world = engine.world();
    GameObject& object = world.create_unborn("A");
    auto& recorder = object.add_component<Recorder>();
    // Unlike a component on an inactive object, a disabled one on an active object still gets
    // awake. Enabling it later adds enable and start but no second awake, which is why the journal
    // is not cleared in between.
    recorder.set_enabled(false);
    world.bring_to_life(object);
    engine.run_frames(3);
    EXPECT_EQ(journal(), (std::vector<std::string>{"A.awake"}));
    EXPECT_EQ(recorder.frames, 0);
    recorder.set_enabled(true);
    engine.step_frame();
    EXPECT_EQ(journal(), (std::vector<std::string>{"A.awake", "A.enable", "A.start"}));
}

TEST_F(Lifecycle, DeactivatingAParentStopsTheChildrensHooks) {
    GameObject& parent = make_family();
    auto* child = parent.child(0)->get_component<Recorder>();
    engine.run_frames(2);
    EXPECT_EQ(child->frames, 2);
    parent.set_active(false);
    engine.run_frames(5);
    EXPECT_EQ(child->frames, 2);
    // The child keeps its own flag while the parent is off; only the combined state turns false.
    // That alone holds its count at 2 through five more frames.
    EXPECT_TRUE(parent.child(0)->active_self());
    EXPECT_FALSE(parent.child(0)->active_in_hierarchy());
}

TEST_F(Lifecycle, ComponentEnabledDuringAFrameStartsBeforeItsFirstUpdate) {
    World& world = engine.world();
    GameObject& object = world.create_object("A");
    object.set_active(false);
    auto& recorder = object.add_component<Recorder>();
    // Makes update leave an entry, so the list can show start coming before it within the same
    // frame.
    recorder.log_updates = true;
    engine.step_frame();
    object.set_active(true);  // between frames, as a hook of another object would
    engine.step_frame();
    EXPECT_EQ(journal(), (std::vector<std::string>{"A.awake", "A.enable", "A.start", "A.update"}));
}

TEST_F(Lifecycle, StaleHandlesStopResolvingAfterDestroy) {
    GameObject& object = engine.world().create_object("A");
    auto& recorder = object.add_component<Recorder>();
    Ref<GameObject> object_ref(object);
    Ref<Recorder> recorder_ref(recorder);
    // The handle must resolve while the object lives, or the false results below would prove
    // nothing.
    ASSERT_TRUE(object_ref);
    engine.world().destroy(object);
    engine.step_frame();
    EXPECT_FALSE(object_ref);
    EXPECT_FALSE(recorder_ref);
    // The freed slot is reused, but the old handle must not see the newcomer.
    GameObject& newcomer = engine.world().create_object("B");
    EXPECT_EQ(object_ref.get(), nullptr);
    // A handle made from the newcomer does resolve, so the null above comes from the old handle
    // being stale.
    EXPECT_NE(Ref<GameObject>(newcomer).get(), nullptr);
}

TEST_F(Lifecycle, HookThatDestroysDuringUpdateIsSafe) {
    struct Killer : Reflected<Killer> {
        static void describe(TypeBuilder<Killer>& t) { t.name("Killer"); }
        void update() override {
            // Once B is gone the handle tests false, so later frames skip the dereference.
            if (victim)
                engine().world().destroy(*victim);
        }
        Ref<GameObject> victim;
    };
    GameObject& a = engine.world().create_object("A");
    GameObject& b = engine.world().create_object("B");
    b.add_component<Recorder>().log_updates = true;
    a.add_component<Killer>().victim = Ref<GameObject>(b);
    engine.step_frame();
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "B.update"), 1)
        << "destroyed objects still finish the frame";
    engine.step_frame();
    EXPECT_EQ(engine.world().find_path("/B"), nullptr);
}

// Neighbours of one type in the update list are run together by a direct call: the
// order across types, a subclass that is not reflected itself, and what a hook changes in
// the middle of such a run must all come out as one virtual call each would give.
TEST_F(Lifecycle, UpdatesRunInListOrderWhateverTheTypes) {
    struct Echo : Recorder {  // not reflected: its type is Recorder's
        void update() override { Recorder::journal().push_back(game_object().name() + ".echo"); }
    };
    struct Louder : Reflected<Louder, Recorder> {
        static void describe(TypeBuilder<Louder>& t) { t.name("Louder"); }
        void update() override { Recorder::journal().push_back(game_object().name() + ".louder"); }
    };
    World& world = engine.world();
    // The explicit return type matters: without it the lambda would return a Recorder by value
    // instead of the attached one.
    const auto logging = [&](const char* name) -> Recorder& {
        auto& r = world.create_object(name).add_component<Recorder>();
        r.log_updates = true;
        return r;
    };
    logging("A");
    Component& echo = world.attach(world.create_object("B"), std::make_unique<Echo>());
    // Echo's own update ignores this flag. It counts only if Recorder::update is run on B instead
    // of the override: that would log B.update and fail the comparison.
    static_cast<Echo&>(echo).log_updates = true;
    logging("C");
    // Louder has a reflected type of its own, so it splits the Recorders into a run of A, B, C and
    // a separate E.
    world.create_object("D").add_component<Louder>();
    logging("E");
    engine.step_frame();
    journal().clear();  // the first frame's awakes and starts
    engine.step_frame();
    EXPECT_EQ(echo.type().name(), "Recorder");
    EXPECT_EQ(journal(),
              (std::vector<std::string>{"A.update", "B.echo", "C.update", "D.louder", "E.update"}));
}

TEST_F(Lifecycle, AHookChangesTheRunOfItsOwnTypeAtOnce) {
    struct Meddler : Reflected<Meddler> {
        static void describe(TypeBuilder<Meddler>& t) { t.name("Meddler"); }
        void update() override {
            Recorder::journal().push_back(game_object().name() + ".update");
            // Only A is given a victim, and it is reset after one use. The others and the
            // newcomers return here, so the 64 objects are made once and do not multiply each
            // frame.
            if (!victim)
                return;
            victim->set_enabled(false);
            victim = nullptr;
            // Enough newcomers of this very type to move the list's storage.
            for (int i = 0; i < 64; ++i)
                engine().world().create_object("new").add_component<Meddler>();
        }
        Meddler* victim = nullptr;
    };
    World& world = engine.world();
    auto& first = world.create_object("A").add_component<Meddler>();
    world.create_object("B").add_component<Meddler>();
    first.victim = &world.create_object("C").add_component<Meddler>();
    world.create_object("D").add_component<Meddler>();
    engine.step_frame();
    // A disables C earlier in this same frame, so C drops out at once while D behind it still
    // runs. No new.update appears, although the newcomers already exist.
    EXPECT_EQ(journal(), (std::vector<std::string>{"A.update", "B.update", "D.update"}));
    journal().clear();
    engine.step_frame();
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "new.update"), 64)
        << "the newcomers run from the next frame";
}

// A scene's objects go together, in the order they were made, children first; the roots of
// other scenes keep their places and their hooks, before and after the scene's own roots.
TEST_F(Lifecycle, UnloadingASceneDestroysItsObjectsInOrderAndKeepsTheRest) {
    struct Dragger : Reflected<Dragger> {
        static void describe(TypeBuilder<Dragger>& t) { t.name("Dragger"); }
        // Takes another object of the unloading scene down with it, at once.
        void on_destroy() override {
            // Both this hook and the unload itself may reach B, yet B.destroy must be logged
            // exactly once.
            if (GameObject* other = engine().world().find_path("/B"))
                engine().world().destroy_immediate(*other);
        }
    };
    World& world = engine.world();
    world.create_object("Before").add_component<Recorder>().log_updates = true;
    // Objects created from here to the next begin_scene belong to this id: A with its child A1,
    // and B.
    const uint32_t scene = world.begin_scene();
    GameObject& a = world.create_object("A");
    a.add_component<Recorder>();
    a.add_component<Dragger>();
    world.create_object("A1", &a).add_component<Recorder>();
    world.create_object("B").add_component<Recorder>();
    world.begin_scene();
    world.create_object("After").add_component<Recorder>().log_updates = true;
    engine.step_frame();
    journal().clear();

    world.unload_scene(scene);
    // Compared without a step_frame in between: unlike destroy, unload_scene runs the hooks before
    // it returns.
    EXPECT_EQ(journal(), (std::vector<std::string>{"A1.disable", "A.disable", "B.disable",
                                                   "A1.destroy", "A.destroy", "B.destroy"}));
    std::vector<std::string> roots;
    for (const GameObject* root : world.roots())
        roots.push_back(root->name());
    EXPECT_EQ(roots, (std::vector<std::string>{"Before", "After"}));
    journal().clear();
    engine.step_frame();
    EXPECT_EQ(journal(), (std::vector<std::string>{"Before.update", "After.update"}));
}

TEST_F(Lifecycle, ApplicationPauseReachesOnlyTypesThatListenAndAreEnabled) {
    struct Listener : Reflected<Listener> {
        static void describe(TypeBuilder<Listener>& t) { t.name("Listener"); }
        void on_application_pause(bool paused) override { calls.push_back(paused); }
        std::vector<bool> calls;
    };
    GameObject& a = engine.world().create_object("A");
    auto& on = a.add_component<Listener>();
    GameObject& b = engine.world().create_object("B");
    auto& off = b.add_component<Listener>();
    engine.step_frame();
    off.set_enabled(false);
    engine.set_application_paused(true);
    engine.set_application_paused(false);
    EXPECT_EQ(on.calls, (std::vector<bool>{true, false}));
    EXPECT_TRUE(off.calls.empty());
}

}  // namespace
}  // namespace vexo::testing

namespace vexo::testing {
namespace {

TEST(StaticRefTest, ResolvesUntilTheTargetOrItsEngineIsGone) {
    // Static, so it outlives the first engine and can still be asked about a target that went with
    // it.
    static StaticRef<Recorder> instance;
    {
        Engine engine;
        GameObject& object = engine.world().create_object("A");
        instance = &object.add_component<Recorder>();
        EXPECT_EQ(instance.get(), object.get_component<Recorder>());
        engine.world().destroy(object);
        engine.step_frame();
        EXPECT_EQ(instance.get(), nullptr);
        instance = &engine.world().create_object("B").add_component<Recorder>();
        EXPECT_NE(instance.get(), nullptr);
    }
    Engine next;  // may reuse the old engine's memory
    // This Recorder could land at the address B's had, so the reference must not resolve on the
    // strength of the address alone.
    next.world().create_object("C").add_component<Recorder>();
    EXPECT_EQ(instance.get(), nullptr);
}

}  // namespace
}  // namespace vexo::testing

namespace vexo::testing {
namespace {

// A system whose step creates another service that adds itself to the frame loop: the
// loop must not walk a list that moved under it.
struct LateSystem : EngineSystem {
    // Joins the frame loop on construction, so creating the service is enough to have it stepped.
    explicit LateSystem(Engine& e) : engine(e) { engine.add_system(*this); }
    ~LateSystem() override { engine.remove_system(*this); }
    void physics_step(double) override { ++steps; }
    Engine& engine;
    int steps = 0;
};
struct SpawningSystem : EngineSystem {
    explicit SpawningSystem(Engine& e) : engine(e) { engine.add_system(*this); }
    ~SpawningSystem() override {
        // The extra systems are members and die right after this body, so the engine has to let go
        // of them first.
        engine.remove_system(*this);
        engine.remove_system(extra[0]);
        engine.remove_system(extra[1]);
    }
    void physics_step(double) override {
        for (int i = 0; i < 64; ++i)
            engine.add_system(extra[i % 2]);
        engine.service<LateSystem>();
    }
    Engine& engine;
    EngineSystem extra[2];
};

TEST(EngineSystems, ASystemAddedDuringAStepJoinsFromTheNextStep) {
    Engine engine;
    engine.service<SpawningSystem>();
    engine.run_frames(10);  // several physics steps, each adding systems while it runs
    // If no step had created LateSystem, this call would, with steps at 0. A count above 0 shows
    // that it was created and stepped during the frames above.
    EXPECT_GT(engine.service<LateSystem>().steps, 0);
}

}  // namespace
}  // namespace vexo::testing
