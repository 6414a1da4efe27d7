#pragma once

#include <string>

#include "app/autopilot/pacing.h"

namespace vexo {

class Engine;
class Random;

namespace autopilot {

class PlayerHands;
class RunSummary;

// Goes through the start-up and menu screens as a person does: accepts the privacy
// policy on a fresh save, presses Play, picks the highest open mode, browses the robots
// and selects one (recolouring it now and then), picks the highest open level and starts
// it. Each screen is recognised by the buttons it offers, so the route follows whatever
// the scene shows rather than a fixed script. Every choice goes into the run's route.
class MenuRoute {
  public:
    MenuRoute(Engine& engine, PlayerHands& hands, Random& random, RunSummary& summary)
        : engine_(engine), hands_(hands), random_(random), summary_(summary) {}

    // A new scene is on screen: forget the screen state of the last one.
    void on_scene_loaded();
    // One look at the screen; at most one press per call.
    void tick(double now);

  private:
    bool accept_policy();
    bool start_level();
    bool pick_level();
    bool pick_robot();
    bool pick_mode();
    bool press_play();

    Engine& engine_;
    PlayerHands& hands_;
    Random& random_;
    RunSummary& summary_;
    Pacing pacing_;
    // The player screen: how many more robots to look at before choosing.
    int browse_left_ = -1;
    int browse_step_ = 1;
    bool recoloured_ = false;
    bool level_started_ = false;
};

}  // namespace autopilot
}  // namespace vexo
