#pragma once

#include <cstdint>

namespace vexo::window {

// Decides how many fixed simulation steps a display frame runs. The simulation always
// steps by its own fixed frame time, whatever the display does; the wall clock only
// says how many steps are due. After a stall (a dragged window, a slow disk) at most
// `max_steps` run and the rest of the backlog is dropped, so the game slows down for a
// moment instead of racing to catch up.
class StepPacer {
  public:
    StepPacer(double step_seconds, int max_steps) : step_(step_seconds), max_steps_(max_steps) {}

    // The steps due at wall-clock time `now` (seconds, any origin, never decreasing).
    int steps_due(double now) {
        if (!started_) {
            started_ = true;
            next_ = now;
        }
        int steps = 0;
        while (next_ <= now && steps < max_steps_) {
            next_ += step_;
            ++steps;
        }
        if (next_ <= now)
            next_ = now + step_;  // the backlog of a stall is dropped
        return steps;
    }
    // When the next step is due, on the same clock.
    double next_due() const { return next_; }

  private:
    double step_;
    int max_steps_;
    double next_ = 0;
    bool started_ = false;
};

}  // namespace vexo::window
