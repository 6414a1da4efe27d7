#pragma once

#include "app/autopilot/pacing.h"
#include "app/autopilot/steering.h"
#include "platform/engine/math.h"

namespace vexo {

class Button;
class Engine;
class Game_Manager;
class GameObject;
class Random;

namespace autopilot {

class PlayerHands;
class RunSummary;

// Plays a level of the gameplay scene with a player's inputs: skips the intro now and
// then, turns and drives the hero towards the nearest enemy, fires when it is in the
// sights, picks up coins on the way, uses a super power and changes form now and then,
// and answers the end-of-level panels (next, home, restart). A level that has not ended
// after ten minutes of game time is given up through the pause panel's home button (and
// counts as lost). It reads the screen (the
// positions of what it sees, the panels and the score on the HUD) and never writes to
// the game.
class LevelPilot {
  public:
    LevelPilot(Engine& engine, PlayerHands& hands, Random& random, RunSummary& summary)
        : engine_(engine), hands_(hands), random_(random), summary_(summary) {}

    void on_scene_loaded(double now);
    void tick(double now);

  private:
    enum class Phase { Starting, Playing, Over };

    void watch_intro(Game_Manager& game, double now);
    void end_level(Game_Manager& game, bool won, double now);
    void record_level(Game_Manager& game, bool won);
    void give_up(Game_Manager& game, double now);
    void answer_panel(bool won, double now);
    void fight(Game_Manager& game, GameObject& hero, double now);
    void walk(GameObject& hero, Vec3 goal, const SteerInput& input);
    void fire(bool aimed, bool robot, double now);
    void boost(float distance);
    void change_form(double now);
    bool use_power(double now);

    Engine& engine_;
    PlayerHands& hands_;
    Random& random_;
    RunSummary& summary_;
    Phase phase_ = Phase::Starting;
    Pacing pacing_;  // menu-like presses: skip, panels
    double level_start_ = 0;
    double next_look_ = 0;
    double next_shot_ = 0;
    double next_form_ = 0;
    double next_power_ = 0;
    bool skip_intro_ = true;
    bool intro_decided_ = false;
    bool giving_up_ = false;
};

}  // namespace autopilot
}  // namespace vexo
