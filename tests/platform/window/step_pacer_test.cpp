/*
 * Feeds StepPacer made-up clock times in seconds and counts the steps it calls due, so no real
 * time passes. A pacer remembers earlier calls, so each case gets its own.
 */
#include "platform/window/step_pacer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vexo::window {
namespace {

constexpr double kStep = 1.0 / 60;

TEST(StepPacer, RunsOneStepPerStepTimeWhateverTheDisplayRate) {
    struct Case {
        const char* name;
        double display_interval;
    };
    // 30 Hz, 60 Hz and 144 Hz displays over two seconds: 120 steps each.
    for (const Case& c :
         {Case{"30Hz", 1.0 / 30}, Case{"60Hz", 1.0 / 60}, Case{"144Hz", 1.0 / 144}}) {
        StepPacer pacer(kStep, 5);
        int steps = 0;
        const int frames = int(std::lround(2.0 / c.display_interval));
        for (int frame = 0; frame < frames; ++frame)
            steps += pacer.steps_due(frame * c.display_interval);
        // At 30 Hz the last of the 60 frames falls at 1.967 s: one step at time 0 and two for each
        // later frame make 119, hence the tolerance.
        EXPECT_NEAR(steps, 120, 1) << c.name;
    }
}

TEST(StepPacer, AStallRunsAtMostTheCapAndDropsTheBacklog) {
    StepPacer pacer(kStep, 5);
    EXPECT_EQ(pacer.steps_due(0), 1);
    EXPECT_EQ(pacer.steps_due(3.0), 5);  // three seconds frozen: five steps, not 180
    EXPECT_EQ(pacer.steps_due(3.0), 0);
    EXPECT_NEAR(pacer.next_due(), 3.0 + kStep, 1e-9);
    EXPECT_EQ(pacer.steps_due(3.0 + kStep), 1);
}

}  // namespace
}  // namespace vexo::window
