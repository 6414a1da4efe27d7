#include "app/autopilot/level_pilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/autopilot/player_hands.h"
#include "app/autopilot/run_summary.h"
#include "app/autopilot/steering.h"
#include "gameplay/game_manager.h"
#include "platform/engine/engine.h"
#include "platform/packages/third_person.h"
#include "world/coin.h"
#include "world/enemy.h"

namespace vexo::autopilot {

namespace {

// A person glances at the screen about ten times a second; the sticks stay where the
// thumbs left them in between.
constexpr double kLookInterval = 0.1;
// Coins this close are worth a detour unless an enemy is closer still.
constexpr float kCoinDetour = 14;
// Game seconds after which a level that has not ended is given up.
constexpr double kPatience = 600;

bool shows(const Ref<GameObject>& object) {
    const GameObject* o = object.get();
    return o && o->active_in_hierarchy();
}

bool is_weapon(const Button& b) {
    return calls_any(b, {"Shooting_Btn", "P_Missile", "check", "check2"});
}

bool is_power(const Button& b) {
    return calls_any(b, {"SuperPower", "SuperPower1", "NewPower"});
}

// A form button that would change the form: "mtm_Car2Car" and its like do nothing.
bool changes_form(const Button& b) {
    std::string_view method = method_with_prefix(b, "mtm_");
    if (method.empty())
        return false;
    method.remove_prefix(4);
    const size_t two = method.find('2');
    return two != std::string_view::npos && method.substr(0, two) != method.substr(two + 1);
}

// The nearest of each kind of thing worth going for.
struct Sighting {
    GameObject* object = nullptr;
    float distance = std::numeric_limits<float>::max();
    void consider(GameObject& candidate, Vec3 from) {
        const float d = vexo::distance(candidate.position(), from);
        if (d < distance) {
            distance = d;
            object = &candidate;
        }
    }
};

}  // namespace

void LevelPilot::on_scene_loaded(double now) {
    hands_.release_all();
    hands_.let_go_of_sticks();
    phase_ = Phase::Starting;
    intro_decided_ = false;
    giving_up_ = false;
    level_start_ = engine_.clock().time();
    next_look_ = now;
    next_shot_ = now;
    next_form_ = now + random_.range(6.0f, 20.0f);
    next_power_ = now + random_.range(8.0f, 20.0f);
    pacing_.rest_exactly(now, 0);
}

void LevelPilot::tick(double now) {
    Game_Manager* game = Game_Manager::instance.get();
    if (!game || !game->is_active_and_enabled() || now < next_look_)
        return;
    next_look_ = now + kLookInterval;

    const bool won = shows(game->Complete_Panal);
    if (won || shows(game->Fail_Panal)) {
        if (phase_ != Phase::Over)
            end_level(*game, won, now);
        answer_panel(won, now);
        return;
    }
    if (phase_ == Phase::Over)
        return;  // the cut-scene and the panel's delay: nothing to press
    if (giving_up_ && shows(game->Pause_Panal)) {
        give_up(*game, now);
        return;
    }
    // The pickup's offer holds the game still until it is closed; once the game runs
    // again the hero plays on, whatever is left on screen.
    const bool offer_waits = shows(game->Pickup_AD_Panal) && engine_.clock().time_scale() == 0;
    if (shows(game->Pause_Panal) || offer_waits) {
        if (pacing_.ready(now)) {
            Button* close = hands_.find("Resume_Btn");
            if (!close)
                close = hands_.find("AD_Panal_Close");
            if (close && hands_.press(*close))
                pacing_.rest(now, random_, 0.4f, 1.2f);
        }
        return;
    }
    if (shows(game->StartCutScene)) {
        watch_intro(*game, now);
        return;
    }
    GameObject* hero = game->Main_Player.get();
    if (!hero || !hero->active_in_hierarchy()) {
        hands_.let_go_of_sticks();
        return;
    }
    phase_ = Phase::Playing;
    if (engine_.clock().time() - level_start_ > kPatience && !giving_up_) {
        // A level that will not end: pause and go home, as a bored player does.
        if (Button* pause = hands_.find("PausePanal"); pause && hands_.press(*pause)) {
            giving_up_ = true;
            pacing_.rest(now, random_, 0.5f, 1.0f);
            return;
        }
    }
    fight(*game, *hero, now);
}

void LevelPilot::give_up(Game_Manager& game, double now) {
    if (!pacing_.ready(now))
        return;
    Button* home = hands_.find_labelled("Home", game.Pause_Panal.get());
    if (!home)
        home = hands_.find("Home_MainMenu");
    if (!home || !hands_.press(*home))
        return;
    phase_ = Phase::Over;
    giving_up_ = false;
    record_level(game, false);
    summary_.add_step("gave up");
    summary_.add_step("Home");
}

void LevelPilot::watch_intro(Game_Manager&, double now) {
    if (!intro_decided_) {
        intro_decided_ = true;
        // Most players skip a cut-scene they have seen; some watch it to the end.
        skip_intro_ = random_.range(0, 4) != 0;
        pacing_.rest(now, random_, 1.0f, 3.0f);
        return;
    }
    if (!skip_intro_ || !pacing_.ready(now))
        return;
    if (Button* skip = hands_.find("Start_CutScene_End"); skip && hands_.press(*skip))
        summary_.add_step("intro skipped");
    pacing_.rest(now, random_, 0.5f, 1.0f);
}

void LevelPilot::end_level(Game_Manager& game, bool won, double now) {
    phase_ = Phase::Over;
    record_level(game, won);
    summary_.add_step(won ? "won" : "lost");
    // A moment to read the panel before pressing on.
    pacing_.rest(now, random_, 1.0f, 2.5f);
}

void LevelPilot::record_level(Game_Manager& game, bool won) {
    hands_.release_all();
    hands_.let_go_of_sticks();
    LevelRecord record;
    record.level = game.current_level();
    record.mode = game.current_mode();
    record.outcome = won ? Outcome::Won : Outcome::Lost;
    // Every kill shows as 100 on the score.
    record.kills = game.S_Counter / 100;
    record.coins = game.coins_collected();
    record.seconds = engine_.clock().time() - level_start_;
    summary_.add_level(record);
}

void LevelPilot::answer_panel(bool won, double now) {
    if (!pacing_.ready(now))
        return;
    Game_Manager* game = Game_Manager::instance.get();
    const GameObject* panel =
        game ? (won ? game->Complete_Panal : game->Fail_Panal).get() : nullptr;
    const int roll = random_.range(0, 12);
    struct Choice {
        const char* method;
        std::initializer_list<std::string_view> labels;
        const char* step;
    };
    // After a win most go on and some go home to look at the menu; after a loss most
    // try again.
    static const Choice kNext{"Next_Level", {"Next"}, "Next"};
    static const Choice kHome{"Home_MainMenu", {"Home"}, "Home"};
    static const Choice kRestart{"Restart", {"Retry", "Restart"}, "Restart"};
    const Choice& choice = won ? (roll < 10 ? kNext : kHome) : (roll < 9 ? kRestart : kHome);
    // The button that says so, or else the one that does it.
    Button* button = nullptr;
    for (std::string_view label : choice.labels)
        if (!button)
            button = hands_.find_labelled(label, panel);
    if (!button)
        button = hands_.find(choice.method);
    if (button && hands_.press(*button))
        summary_.add_step(choice.step);
    pacing_.rest(now, random_, 1.0f, 2.0f);
}

void LevelPilot::fight(Game_Manager& game, GameObject& hero, double now) {
    const Vec3 at = hero.position();
    Sighting enemies, coins;
    const TypeInfo& enemy_type = Enemy::static_type();
    const TypeInfo& coin_type = Coin::static_type();
    hands_.glance([&](Component& c) {
        if (c.type().is_a(enemy_type))
            enemies.consider(c.game_object(), at);
        else if (c.type().is_a(coin_type))
            coins.consider(c.game_object(), at);
    });
    GameObject* enemy = enemies.object;
    GameObject* coin = coins.object;
    const float enemy_distance = enemies.distance;
    const float coin_distance = coins.distance;
    const bool robot = game.is_Vxo;

    const bool for_coin =
        coin && (!enemy || (coin_distance < kCoinDetour && coin_distance < enemy_distance));
    GameObject* goal = for_coin ? coin : enemy;
    if (!goal) {
        hands_.let_go_of_sticks();
        fire(false, robot, now);
        return;
    }
    SteerLimits limits;
    limits.stop_distance = for_coin ? 0.0f : (robot ? 9.0f : 12.0f);
    const SteerInput input = steer_towards(at, hero.forward(), goal->position(), limits);
    if (robot) {
        walk(hero, goal->position(), input);
    } else {
        // A vehicle turns only while it rolls: off target it keeps driving round in a
        // curve until the target comes into the sights.
        const bool off_target = std::fabs(input.bearing) > limits.aim_cone;
        hands_.move(input.turn, off_target ? std::max(input.throttle, 0.6f) : input.throttle);
    }
    bool aimed = input.aimed && !for_coin;
    if (for_coin && enemy) {
        const SteerInput at_enemy = steer_towards(at, hero.forward(), enemy->position(), limits);
        aimed = at_enemy.aimed;
    }
    fire(aimed, robot, now);
    if (robot)
        boost(input.distance);

    if (enemy && enemy_distance < 14 && now >= next_power_ && use_power(now))
        next_power_ = now + random_.range(10.0f, 25.0f);
    // Once the score on the HUD reaches the target the level is as good as won: a form
    // change now would only get in the way of its end.
    const int level = game.current_level();
    const bool target_reached = level >= 0 && size_t(level) < game.RequireScore.size() &&
                                game.S_Counter >= game.RequireScore[size_t(level)];
    if (now >= next_form_ && !target_reached) {
        change_form(now);
        // The robot is the fighter; a vehicle is a ride for a while.
        next_form_ = now + (robot ? random_.range(8.0f, 16.0f) : random_.range(15.0f, 40.0f));
    }
}

void LevelPilot::walk(GameObject& hero, Vec3 goal, const SteerInput& input) {
    // The stick moves the hero relative to the camera, and the hero turns where it walks;
    // the look pad swings the camera round so that the target stays on screen.
    const auto* controller = hero.get_component<ThirdPersonController>();
    const GameObject* view = controller ? controller->camera.get() : nullptr;
    Vec3 to_goal = goal - hero.position();
    to_goal.y = 0;
    if (!view || to_goal.length_squared() < 1e-6f) {
        hands_.move(input.turn, input.throttle);
        return;
    }
    Vec3 ahead = view->forward();
    ahead.y = 0;
    ahead = ahead.length_squared() > 1e-6f ? ahead.normalized() : Vec3::forward();
    const Vec3 side = cross(Vec3::up(), ahead);
    const Vec3 dir = to_goal.normalized();
    // Close enough to stop, but not facing it yet: a nudge of the stick turns the hero.
    float push = input.throttle;
    if (push == 0 && std::fabs(input.bearing) > 3)
        push = 0.05f;
    hands_.move(dot(dir, side) * push, dot(dir, ahead) * push);
    const SteerInput camera = steer_towards(view->position(), ahead, goal);
    hands_.look(camera.turn);
}

void LevelPilot::fire(bool aimed, bool robot, double now) {
    const bool shot_due = aimed && now >= next_shot_;
    bool shot = false;
    for (Button* weapon : hands_.find_all(is_weapon)) {
        // A trigger is held while the target is in the sights.
        if (!weapon->on_press.empty()) {
            if (aimed && !weapon->held() && hands_.hold(*weapon))
                summary_.count_shot();
            else if (!aimed && weapon->held())
                hands_.release(*weapon);
        }
        // A button that fires on a tap is tapped again and again.
        if (!weapon->on_click.empty() && shot_due && hands_.press(*weapon)) {
            summary_.count_shot();
            shot = true;
        }
    }
    if (shot)
        next_shot_ = now + (robot ? random_.range(0.18f, 0.35f) : random_.range(0.5f, 0.9f));
}

void LevelPilot::boost(float distance) {
    // The speed boost is held on the way to a far target and let go near it.
    for (Button* button : hands_.find_all([](const Button& b) { return calls(b, "Fast_On"); })) {
        if (distance > 30 && !button->held())
            hands_.hold(*button);
        else if (distance < 20 && button->held())
            hands_.release(*button);
    }
}

void LevelPilot::change_form(double) {
    std::vector<Button*> forms = hands_.find_all(changes_form);
    if (forms.empty())
        return;
    hands_.release_all();
    Button* choice = forms[size_t(random_.range(0, int(forms.size())))];
    if (hands_.press(*choice))
        summary_.count_form_change();
}

bool LevelPilot::use_power(double) {
    std::vector<Button*> powers = hands_.find_all(is_power);
    if (powers.empty())
        return false;
    if (!hands_.press(*powers[size_t(random_.range(0, int(powers.size())))]))
        return false;
    summary_.count_power();
    return true;
}

}  // namespace vexo::autopilot
