#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/autopilot/pacing.h"
#include "app/autopilot/player_style.h"
#include "app/autopilot/reward_watch.h"
#include "app/autopilot/run_summary.h"
#include "app/autopilot/steering.h"
#include "platform/engine/math.h"
#include "platform/engine/ref.h"

namespace vexo {

class Button;
class Engine;
class Game_Manager;
class GameObject;
class Random;

namespace autopilot {

class PlayerHands;
class RunSummary;

// Plays a level of the gameplay scene with a player's inputs: watches an ad to skip the
// intro now and then, turns and drives the hero towards the nearest enemy, fires when it is in the
// sights, picks up coins on the way, drives through a road offer's trigger now and then, uses a
// super power and changes form now and then, and answers the end-of-level panels (next, home,
// restart) and the ad offers on the way (2X COINS, the double-coins video, the road offers), each
// decided once when it shows. While a full-screen ad is on screen its hands rest. A level that has
// not ended after ten minutes of game time is given up through the pause panel's home button (and
// counts as lost). It reads the screen (the
// positions of what it sees, the panels and the score on the HUD) and never writes to
// the game.
class LevelPilot {
  public:
    LevelPilot(Engine& engine, PlayerHands& hands, Random& random, Random& offers,
               RunSummary& summary, const PlayerStyle& style = {})
        : engine_(engine),
          hands_(hands),
          random_(random),
          offers_(offers),
          summary_(summary),
          style_(style) {
        pacing_.set_scale(style.reaction);
        watch_the_field();
    }

    void on_scene_loaded(double now);
    void tick(double now);
    // The run stops: a level begun and not ended yet goes into the summary as unfinished,
    // with what it had scored and picked up so far.
    void stop();

  private:
    enum class Phase { Starting, Playing, Over };
    enum class RoadChoice { Watch, Skip, RunOut };

    // Has every look note the enemies, coins and road triggers that fight goes for.
    void watch_the_field();
    void follow_rewards(Game_Manager& game, double now, bool ad_on_screen);
    void watch_intro(Game_Manager& game, double now);
    void end_level(Game_Manager& game, bool won, double now);
    void record_level(Game_Manager& game, Outcome outcome);
    void give_up(Game_Manager& game, double now);
    // Presses the button that calls `method` (a panel's close), when the hand is ready.
    void close_panel(double now, std::string_view method);
    void answer_panel(Game_Manager& game, bool won, double now);
    bool end_offer(Game_Manager& game, bool won, double now);
    bool road_offer(Game_Manager& game, double now);
    RoadChoice choose_road();
    int coin_balance() const;
    void fight(Game_Manager& game, GameObject& hero, double now);
    GameObject* road_detour(const GameObject& hero, const std::vector<GameObject*>& roads,
                            double now);
    void walk(GameObject& hero, Vec3 goal, const SteerInput& input);
    void fire(bool aimed, bool robot, double now);
    void boost(float distance);
    void change_form(double now);
    bool use_power(double now);

    Engine& engine_;
    PlayerHands& hands_;
    Random& random_;
    Random& offers_;  // whether to take an ad offer, and how
    RunSummary& summary_;
    PlayerStyle style_;
    Phase phase_ = Phase::Starting;
    Pacing pacing_;  // menu-like presses: skip, panels
    double level_start_ = 0;
    double next_look_ = 0;
    double next_shot_ = 0;
    double next_form_ = 0;
    double next_power_ = 0;
    bool giving_up_ = false;
    bool ad_was_on_ = false;

    // The intro's offer: decided at its first sight, then pressed (or not) once.
    bool intro_decided_ = false;
    bool take_intro_ = false;
    bool intro_pressed_ = false;
    float intro_left_ = 0;  // seconds of the cut-scene left at the last look
    RewardWatch intro_watch_;

    // The end of the level, decided once when its panel first shows: the button to go
    // on with, and whether to take the panel's ad offer.
    int end_choice_ = 0;
    bool take_end_offer_ = false;
    bool end_offer_seen_ = false;
    bool end_offer_done_ = false;
    int balance_before_ = 0;
    Offer end_kind_ = Offer::DoubleCoins;
    RewardWatch end_watch_;

    // Now and then the pilot drives through a road trigger that offers another form
    // instead of hunting: the road it heads for, and until when it keeps trying.
    double next_detour_ = 0;
    double detour_until_ = 0;
    Ref<GameObject> detour_;

    // The road offer on screen, decided once when its panel opens.
    bool road_open_ = false;
    bool road_acted_ = false;
    RoadChoice road_choice_ = RoadChoice::Skip;
    std::string form_before_;
    RewardWatch road_watch_;
};

}  // namespace autopilot
}  // namespace vexo
