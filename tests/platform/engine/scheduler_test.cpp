/*
 * Checks when calls by name and routines run as engine time advances, and what cancels them. Tests
 * schedule work on Recorder components, advance the engine by whole frames of 1/60 s, and read the
 * result from the journal or from counters. The clock's time scale decides how much scaled time a
 * frame brings, while unscaled and UTC time go on regardless.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "recorder.h"

namespace vexo::testing {
namespace {

// Calls by name land in the journal as "<object>.Tick".
class SchedulerTest : public ::testing::Test {
  protected:
    // The journal belongs to the class and not to an instance, so entries from an earlier test
    // would otherwise be counted here.
    void SetUp() override { Recorder::journal().clear(); }
    Recorder& make(const char* name) {
        return engine.world().create_object(name).add_component<Recorder>();
    }
    // Ticks seen so far, without the lifecycle entries.
    std::vector<std::string> ticks() const {
        std::vector<std::string> out;
        for (const auto& e : Recorder::journal())
            if (e.ends_with(".Tick"))
                out.push_back(e);
        return out;
    }
    // Rounding guards against a product just under a whole number losing a frame; wait(0.2) is 12
    // frames.
    void wait(double seconds) { engine.run_frames(uint64_t(std::llround(seconds * 60))); }
    Engine engine;
};

TEST_F(SchedulerTest, CallRunsOnceAtItsDueTime) {
    Recorder& r = make("A");
    r.invoke("Tick", 0.2f);
    EXPECT_TRUE(r.is_invoking("Tick"));
    // 11 frames make 0.183 s, just short of the delay.
    engine.run_frames(11);
    EXPECT_TRUE(ticks().empty());
    engine.run_frames(1);  // 12 frames of 1/60 s make 0.2 s
    EXPECT_EQ(ticks().size(), 1u);
    EXPECT_FALSE(r.is_invoking("Tick"));
    EXPECT_FALSE(r.is_invoking());
    wait(1);
    EXPECT_EQ(ticks().size(), 1u);
}

TEST_F(SchedulerTest, EqualDueTimesRunInSchedulingOrder) {
    Recorder& b = make("B");
    Recorder& a = make("A");
    Recorder& c = make("C");
    // B, A, C is not alphabetical, so sorting by name could not pass. A's later call at 0.25 s
    // still runs first, because due time comes before scheduling order.
    b.invoke("Tick", 0.5f);
    a.invoke("Tick", 0.5f);
    c.invoke("Tick", 0.5f);
    a.invoke("Tick", 0.25f);
    wait(0.5);
    EXPECT_EQ(ticks(), (std::vector<std::string>{"A.Tick", "B.Tick", "A.Tick", "C.Tick"}));
}

TEST_F(SchedulerTest, RepeatingCallsKeepTheirRhythmUntilCancelled) {
    Recorder& r = make("A");
    r.invoke_repeating("Tick", 0.5f, 1.0f);
    wait(2.5);
    EXPECT_EQ(ticks().size(), 3u);  // 0.5, 1.5, 2.5
    r.cancel_invoke("Tick");
    EXPECT_FALSE(r.is_invoking());
    // Without the cancel, this wait would bring ticks at 3.5, 4.5 and 5.5 s.
    wait(3);
    EXPECT_EQ(ticks().size(), 3u);
}

TEST_F(SchedulerTest, CancelInsideTheCallStopsTheRepeat) {
    Recorder& r = make("A");
    // Stop comes due at 0.1 s, long before Tick at 1 s, so its cancel has another pending call to
    // remove besides its own repeat.
    r.invoke_repeating("Stop", 0.1f, 0.1f);
    r.invoke("Tick", 1.0f);
    wait(2);
    EXPECT_TRUE(ticks().empty()) << "Stop cancelled every pending call of the behaviour";
    EXPECT_FALSE(r.is_invoking());
}

TEST_F(SchedulerTest, CancelAllAndCancelByNameTouchOnlyOneBehaviour) {
    Recorder& a = make("A");
    Recorder& b = make("B");
    a.invoke("Tick", 0.1f);
    a.invoke("Stop", 0.1f);
    b.invoke("Tick", 0.1f);
    // Cancelling by name must leave the Tick of the same behaviour pending; the cancel without a
    // name then takes that too.
    a.cancel_invoke("Stop");
    EXPECT_TRUE(a.is_invoking("Tick"));
    EXPECT_FALSE(a.is_invoking("Stop"));
    a.cancel_invoke();
    EXPECT_FALSE(a.is_invoking());
    EXPECT_TRUE(b.is_invoking("Tick"));
    wait(0.2);
    EXPECT_EQ(ticks(), (std::vector<std::string>{"B.Tick"}));
    a.invoke("Tick", 0.1f);  // a behaviour can schedule again after cancelling
    wait(0.2);
    EXPECT_EQ(ticks(), (std::vector<std::string>{"B.Tick", "A.Tick"}));
}

TEST_F(SchedulerTest, CallsSurviveDeactivationButNotDestruction) {
    Recorder& a = make("A");
    Recorder& b = make("B");
    a.invoke("Tick", 0.1f);
    b.invoke("Tick", 0.1f);
    // Calls by name outlast deactivation, whereas routines are stopped by it, as a later test
    // shows.
    a.game_object().set_active(false);
    engine.world().destroy(b.game_object());
    wait(0.2);
    EXPECT_EQ(ticks(), (std::vector<std::string>{"A.Tick"}));
}

TEST_F(SchedulerTest, TimeScaleZeroStopsCallsRoutinesAndPhysics) {
    Recorder& r = make("A");
    int routine_runs = 0;
    r.invoke("Tick", 0.1f);
    r.start_routine(0.1f, [&] { ++routine_runs; });
    // One frame is 0.017 s, so the call and the routine are both still pending when time stops. It
    // also takes unscaled time past 5 s after the 300 frames below.
    engine.step_frame();
    int steps_before = r.fixed_steps;
    engine.clock().set_time_scale(0);
    wait(5);
    EXPECT_TRUE(ticks().empty());
    EXPECT_EQ(routine_runs, 0);
    EXPECT_EQ(r.fixed_steps, steps_before);
    EXPECT_GT(engine.clock().unscaled_time(), 5.0) << "real time goes on";
    engine.clock().set_time_scale(1);
    wait(0.2);
    EXPECT_EQ(ticks().size(), 1u);
    EXPECT_EQ(routine_runs, 1);
}

TEST_F(SchedulerTest, RoutinesStopWhenTheirObjectIsDeactivated) {
    Recorder& r = make("A");
    int runs = 0;
    r.start_routine(0.5f, [&] { ++runs; });
    wait(0.25);
    r.game_object().set_active(false);
    // Reactivating at once does not bring the routine back, though it would have been due 0.25 s
    // later.
    r.game_object().set_active(true);
    wait(1);
    EXPECT_EQ(runs, 0);
    r.start_routine(0.1f, [&] { ++runs; });
    r.set_enabled(false);  // disabling the behaviour alone does not stop routines
    wait(0.2);
    EXPECT_EQ(runs, 1);
}

TEST_F(SchedulerTest, CallScheduledByACallWithNoDelayWaitsForTheNextFrame) {
    struct Chain : Reflected<Chain> {
        static void describe(TypeBuilder<Chain>& t) {
            t.name("Chain").method("Again", &Chain::Again);
        }
        void Again() {
            ++runs;
            // If the scheduler kept going until nothing was due, this would never end; one run per
            // frame gives 3 after 3 frames.
            invoke("Again", 0);
        }
        int runs = 0;
    };
    auto& chain = engine.world().create_object("A").add_component<Chain>();
    chain.invoke("Again", 0);
    engine.run_frames(3);
    EXPECT_EQ(chain.runs, 3);
}

TEST_F(SchedulerTest, FixedStepsFollowScaledTime) {
    Recorder& r = make("A");
    wait(1);
    EXPECT_NEAR(r.fixed_steps, 50, 1);  // 0.02 s steps
    // At double scale one more second holds 100 steps, so the total goes from 50 to 150.
    engine.clock().set_time_scale(2);
    wait(1);
    EXPECT_NEAR(r.fixed_steps, 150, 2);
}

TEST_F(SchedulerTest, UtcClockFollowsRealTimeOfTheRun) {
    engine.clock().set_utc_start(1000);
    // With scaled time stopped, the 14400 s can only come from unscaled time.
    engine.clock().set_time_scale(0);
    wait(4 * 3600);
    EXPECT_NEAR(engine.clock().utc_now(), 1000 + 4 * 3600, 0.01);
}

}  // namespace
}  // namespace vexo::testing
