#pragma once

#include <cstdint>

namespace vexo {

// Game time. Everything the game times comes from here, never from a wall clock.
// Scaled time stops at time scale 0, and with it scheduled calls and physics.
class Clock {
  public:
    static constexpr double kDefaultFrameTime = 1.0 / 60.0;
    static constexpr double kDefaultFixedStep = 0.02;

    double time() const { return time_; }                    // scaled seconds since start
    double unscaled_time() const { return unscaled_time_; }  // real seconds since start
    float delta_time() const { return float(delta_); }
    float unscaled_delta_time() const { return float(unscaled_delta_); }
    float fixed_delta_time() const { return float(fixed_step_); }
    double fixed_step() const { return fixed_step_; }
    uint64_t frame_count() const { return frame_count_; }

    float time_scale() const { return time_scale_; }
    void set_time_scale(float scale) { time_scale_ = scale < 0 ? 0 : scale; }
    void set_fixed_step(double step) { fixed_step_ = step; }

    // Seconds since the Unix epoch, UTC: the start instant plus the real time elapsed.
    double utc_now() const { return utc_start_ + unscaled_time_; }
    void set_utc_start(double seconds_since_epoch) { utc_start_ = seconds_since_epoch; }

    // Starts a frame that lasted `frame_time` real seconds; returns how many fixed
    // physics steps are due in it.
    int begin_frame(double frame_time) {
        unscaled_delta_ = frame_time;
        delta_ = frame_time * time_scale_;
        unscaled_time_ += unscaled_delta_;
        time_ += delta_;
        ++frame_count_;
        physics_debt_ += delta_;
        int steps = 0;
        // The small tolerance keeps 0.02 s steps from slipping a frame on rounding.
        while (physics_debt_ + 1e-9 >= fixed_step_ && steps < kMaxStepsPerFrame) {
            physics_debt_ -= fixed_step_;
            ++steps;
        }
        if (steps == kMaxStepsPerFrame)
            physics_debt_ = 0;
        return steps;
    }

  private:
    static constexpr int kMaxStepsPerFrame = 16;
    double time_ = 0;
    double unscaled_time_ = 0;
    double delta_ = 0;
    double unscaled_delta_ = 0;
    double fixed_step_ = kDefaultFixedStep;
    double physics_debt_ = 0;
    float time_scale_ = 1;
    uint64_t frame_count_ = 0;
    double utc_start_ = 1767225600;  // 2026-01-01T00:00:00Z unless the run sets it
};

}  // namespace vexo
