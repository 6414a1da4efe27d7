#pragma once

namespace vexo::autopilot {

// Follows one taken ad offer until its reward shows on screen or can no longer come: the
// player judges by what changed (the coins doubled, the form, the mode, the cover gone),
// not by the ad having played.
class RewardWatch {
  public:
    enum class State { Idle, Waiting, Paid, Unpaid };

    // Without an ad on screen this long after the offer was taken, none is coming: the
    // placements try twice, the second time at most 9 s after the first press.
    static constexpr double kNoAdPatience = 10;
    // After the ad, the reward shows within this long (a coin label refreshes every
    // second).
    static constexpr double kAfterAd = 2;

    void start(double now) {
        state_ = State::Waiting;
        since_ = now;
        ad_seen_ = false;
        ad_on_ = false;
    }
    // One look at the screen; the state once settled stays until the next start.
    State look(double now, bool ad_on_screen, bool effect_shows) {
        if (state_ != State::Waiting)
            return state_;
        if (effect_shows) {
            state_ = State::Paid;
        } else if (ad_on_screen) {
            ad_seen_ = true;
            ad_on_ = true;
        } else {
            // The ad closed at the first look that no longer sees it.
            if (ad_on_) {
                ad_on_ = false;
                ad_closed_ = now;
            }
            if (ad_seen_ ? now - ad_closed_ >= kAfterAd : now - since_ >= kNoAdPatience)
                state_ = State::Unpaid;
        }
        return state_;
    }
    bool waiting() const { return state_ == State::Waiting; }
    State state() const { return state_; }

  private:
    State state_ = State::Idle;
    double since_ = 0;
    double ad_closed_ = 0;
    bool ad_seen_ = false;
    bool ad_on_ = false;
};

}  // namespace vexo::autopilot
