#pragma once

#include <string>

#include "app/autopilot/pacing.h"
#include "app/autopilot/player_style.h"
#include "app/autopilot/reward_watch.h"
#include "app/autopilot/run_summary.h"

namespace vexo {

class Engine;
class Random;

namespace autopilot {

class PlayerHands;
class RunSummary;

// Goes through the start-up and menu screens as a person does: accepts the privacy
// policy on a fresh save, presses Play, picks the highest open mode, browses the robots
// and selects one (recolouring it now and then), picks the highest open level and starts
// it. Now and then it pays a video for the next mode or for the yellow colour's cover,
// each decided once when the offer first shows, and rests while an ad is on screen. Each
// screen is recognised by the buttons it offers, so the route follows whatever
// the scene shows rather than a fixed script. Every choice goes into the run's route.
class MenuRoute {
  public:
    MenuRoute(Engine& engine, PlayerHands& hands, Random& random, Random& offers,
              RunSummary& summary, const PlayerStyle& style = {})
        : engine_(engine),
          hands_(hands),
          random_(random),
          offers_(offers),
          summary_(summary),
          style_(style) {
        pacing_.set_scale(style.reaction);
    }

    // A new scene is on screen: forget the screen state of the last one.
    void on_scene_loaded();
    // One look at the screen; at most one press per call.
    void tick(double now);

  private:
    void follow_reward(double now, bool ad_on_screen);
    bool accept_policy();
    bool start_level();
    bool pick_level();
    bool pick_robot(double now);
    bool mode_offer(double now);
    bool pick_mode();
    bool press_play();

    Engine& engine_;
    PlayerHands& hands_;
    Random& random_;
    Random& offers_;  // whether to take an ad offer, and how
    RunSummary& summary_;
    PlayerStyle style_;
    Pacing pacing_;
    // The player screen: how many more robots to look at before choosing.
    int browse_left_ = -1;
    int browse_step_ = 1;
    int colour_ = -1;  // the colour to try, -1 for none
    bool recoloured_ = false;
    bool level_started_ = false;
    bool ad_was_on_ = false;
    // The offers of this visit: each decided when first seen.
    bool mode_offer_seen_ = false;
    bool take_mode_ = false;
    bool mode_pressed_ = false;
    int mode_before_ = -1;
    bool take_cover_ = false;
    bool cover_pressed_ = false;
    Offer watching_ = Offer::NextMode;
    RewardWatch watch_;
};

}  // namespace autopilot
}  // namespace vexo
