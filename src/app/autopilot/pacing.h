#pragma once

#include "platform/engine/random.h"

namespace vexo::autopilot {

// A person's reaction time: after each action the hands rest for a while before the
// next one. Times are the run's unscaled seconds, which advance by whole frames, so a
// run paces itself the same way on every machine.
class Pacing {
  public:
    bool ready(double now) const { return now >= next_; }
    void rest(double now, Random& random, float min_seconds, float max_seconds) {
        next_ = now + double(random.range(min_seconds * scale_, max_seconds * scale_));
    }
    // A slower or quicker player: every rest drawn from then on is scaled.
    void set_scale(float scale) { scale_ = scale; }
    void rest_exactly(double now, double seconds) { next_ = now + seconds; }

  private:
    double next_ = 0;
    float scale_ = 1;
};

}  // namespace vexo::autopilot
