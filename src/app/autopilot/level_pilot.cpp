#include "app/autopilot/level_pilot.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include "ads/placements/coin_rewards.h"
#include "ads/placements/road_forms.h"
#include "ads/placements/road_triger.h"
#include "app/autopilot/player_hands.h"
#include "app/autopilot/run_summary.h"
#include "app/autopilot/steering.h"
#include "gameplay/game_manager.h"
#include "gameplay/saved_keys.h"
#include "platform/engine/engine.h"
#include "platform/engine/key_value_store.h"
#include "platform/packages/third_person.h"
#include "platform/render/animator.h"
#include "platform/ui/text.h"
#include "world/coin.h"
#include "world/enemy.h"

namespace vexo::autopilot {

namespace {

// A person glances at the screen about ten times a second; the sticks stay where the
// thumbs left them in between.
constexpr double kLookInterval = 0.1;
// Coins this close are worth a detour unless an enemy is closer still.
constexpr float kCoinDetour = 14;
// Game seconds between two drives through a road trigger, and how long one may take.
constexpr float kDetourGapMin = 25, kDetourGapMax = 90;
constexpr double kDetourPatience = 60;
// A road trigger this close has been driven through.
constexpr float kThroughTheTrigger = 1.5f;

bool shows(const Ref<GameObject>& object) {
    const GameObject* o = object.get();
    return o && o->active_in_hierarchy();
}

// A cut-scene that goes away with more than this left was cut short: more than the
// glances between two looks.
constexpr float kCutShort = 0.2f;

struct Choice {
    const char* method;
    std::initializer_list<std::string_view> labels;
    const char* step;
};
const Choice kNext{"Next_Level", {"Next"}, "Next"};
const Choice kHome{"Home_MainMenu", {"Home"}, "Home"};
const Choice kRestart{"Restart", {"Retry", "Restart"}, "Restart"};

// The first usable button below `panel` that calls `method`.
Button* find_below(PlayerHands& hands, std::string_view method, const GameObject* panel) {
    for (Button* b : hands.find_all([&](const Button& b) { return calls(b, method); }))
        if (!panel || b->game_object().is_descendant_of(*panel))
            return b;
    return nullptr;
}

// The balance a "$ N" label below `panel` shows, if one is on screen.
std::optional<int> balance_label(const GameObject& panel) {
    std::optional<int> found;
    const auto walk = [&](const GameObject& object, const auto& self) -> void {
        if (found || !object.active_in_hierarchy())
            return;
        if (const Text* text = object.get_component<Text>(); text && text->text.starts_with("$ ")) {
            const char* digits = text->text.c_str() + 2;
            const char* end = text->text.c_str() + text->text.size();
            int balance = 0;
            if (std::from_chars(digits, end, balance).ec == std::errc()) {
                found = balance;
                return;
            }
        }
        for (const GameObject* child : object.children())
            self(*child, self);
    };
    walk(panel, walk);
    return found;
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

void LevelPilot::watch_the_field() {
    hands_.watch({&Enemy::static_type(), &Coin::static_type(), &RoadTriger::static_type()});
}

void LevelPilot::on_scene_loaded(double now) {
    hands_.release_all();
    hands_.let_go_of_sticks();
    phase_ = Phase::Starting;
    giving_up_ = false;
    intro_decided_ = false;
    take_intro_ = false;
    intro_pressed_ = false;
    intro_left_ = 0;
    end_offer_seen_ = false;
    end_offer_done_ = false;
    road_open_ = false;
    road_acted_ = false;
    // A reward still awaited is not coming to this scene.
    for (RewardWatch* watch : {&intro_watch_, &end_watch_, &road_watch_})
        *watch = RewardWatch{};
    level_start_ = engine_.clock().time();
    next_look_ = now;
    next_shot_ = now;
    next_form_ = now + random_.range(6.0f * style_.form_gap, 20.0f * style_.form_gap);
    next_power_ = now + random_.range(8.0f * style_.power_gap, 20.0f * style_.power_gap);
    next_detour_ = now + offers_.range(kDetourGapMin, kDetourGapMax);
    detour_ = nullptr;
    pacing_.rest_exactly(now, 0);
}

void LevelPilot::tick(double now) {
    Game_Manager* game = Game_Manager::instance.get();
    if (!game || !game->is_active_and_enabled() || now < next_look_)
        return;
    next_look_ = now + kLookInterval;

    const bool ad_on_screen = hands_.screen_taken();
    follow_rewards(*game, now, ad_on_screen);
    if (ad_on_screen) {
        // Nothing of the game can be touched under the ad; the thumbs come off the screen.
        if (!ad_was_on_) {
            hands_.release_all();
            hands_.let_go_of_sticks();
        }
        ad_was_on_ = true;
        return;
    }
    if (ad_was_on_) {
        ad_was_on_ = false;
        pacing_.rest(now, random_, 0.5f, 1.2f);
    }

    // The pickup's offer holds the game still until it is closed; once the game runs
    // again the hero plays on, whatever is left on screen. It comes first: a pickup met as
    // the level ends covers the end panel's buttons.
    const bool offer_waits = shows(game->Pickup_AD_Panal) && engine_.clock().time_scale() == 0;
    if (offer_waits) {
        close_panel(now, "AD_Panal_Close");
        return;
    }
    const bool won = shows(game->Complete_Panal);
    if (won || shows(game->Fail_Panal)) {
        if (phase_ != Phase::Over)
            end_level(*game, won, now);
        answer_panel(*game, won, now);
        return;
    }
    if (phase_ == Phase::Over)
        return;  // the cut-scene and the panel's delay: nothing to press
    if (giving_up_ && shows(game->Pause_Panal)) {
        give_up(*game, now);
        return;
    }
    if (shows(game->Pause_Panal)) {
        close_panel(now, "Resume_Btn");
        return;
    }
    if (shows(game->StartCutScene)) {
        watch_intro(*game, now);
        return;
    }
    if (road_offer(*game, now))
        return;
    GameObject* hero = game->Main_Player.get();
    if (!hero || !hero->active_in_hierarchy()) {
        hands_.let_go_of_sticks();
        return;
    }
    phase_ = Phase::Playing;
    if (engine_.clock().time() - level_start_ > style_.patience && !giving_up_) {
        // A level that will not end: pause and go home, as a bored player does.
        if (Button* pause = hands_.find("PausePanal"); pause && hands_.press(*pause)) {
            giving_up_ = true;
            pacing_.rest(now, random_, 0.5f, 1.0f);
            return;
        }
    }
    fight(*game, *hero, now);
}

void LevelPilot::close_panel(double now, std::string_view method) {
    if (!pacing_.ready(now))
        return;
    if (Button* close = hands_.find(method); close && hands_.press(*close))
        pacing_.rest(now, random_, 0.4f, 1.2f);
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
    record_level(game, Outcome::Lost);
    summary_.add_step("gave up");
    summary_.add_step("Home");
}

void LevelPilot::follow_rewards(Game_Manager& game, double now, bool ad_on_screen) {
    const bool intro_on = shows(game.StartCutScene);
    if (intro_on)
        if (const auto* animator = game.StartCutScene->get_component<Animator>())
            if (const AnimatorState* state = animator->find_state(animator->current_state()))
                intro_left_ = state->length - animator->state_time();
    const auto settle = [&](RewardWatch& watch, Offer offer, bool effect) {
        if (watch.waiting() && watch.look(now, ad_on_screen, effect) == RewardWatch::State::Paid)
            summary_.offer_paid(offer);
    };
    settle(intro_watch_, Offer::IntroSkip, !intro_on && intro_left_ > kCutShort);
    if (end_watch_.waiting()) {
        // The complete panel shows the balance; the fail panel shows none, so the saved
        // balance that the next screen shows stands in for it.
        const GameObject* panel = game.Complete_Panal.get();
        const std::optional<int> label =
            panel && end_kind_ == Offer::DoubleCoins ? balance_label(*panel) : std::nullopt;
        const int now_balance = label.value_or(coin_balance());
        settle(end_watch_, end_kind_, now_balance == placements::doubled_balance(balance_before_));
    }
    if (road_watch_.waiting()) {
        const GameObject* hero = game.Main_Player.get();
        settle(road_watch_, Offer::Road, hero && hero->name() != form_before_);
    }
}

int LevelPilot::coin_balance() const {
    return keys::tt_coin.read(engine_.store());
}

void LevelPilot::watch_intro(Game_Manager& game, double now) {
    Button* offer = find_below(hands_, "Get_Coins_Varek", game.StartCutScene.get());
    if (!intro_decided_) {
        if (!offer)
            return;
        intro_decided_ = true;
        summary_.offer_seen(Offer::IntroSkip);
        // Some pay a video to skip a cut-scene they have seen; the rest sit through it.
        take_intro_ = decide_offer(offers_, 2, 0, 1, style_.offer_appetite);
        if (!take_intro_) {
            summary_.offer_declined(Offer::IntroSkip);
            summary_.add_step("sat through intro");
        }
        // One who means to skip does it at once.
        pacing_.rest(now, random_, 0.4f, 1.0f);
        return;
    }
    if (!take_intro_ || intro_pressed_ || !offer || !pacing_.ready(now))
        return;
    if (!hands_.press(*offer))
        return;
    intro_pressed_ = true;
    summary_.offer_taken(Offer::IntroSkip);
    summary_.add_step("watched intro skip");
    intro_watch_.start(now);
}

void LevelPilot::end_level(Game_Manager& game, bool won, double now) {
    phase_ = Phase::Over;
    record_level(game, won ? Outcome::Won : Outcome::Lost);
    summary_.add_step(won ? "won" : "lost");
    // Decided here, once, however long the panel's buttons take to come up: after a win
    // most go on and some go home to look at the menu, and some first double their
    // coins; after a loss most try again, and most let the double-coins video play.
    const int roll = random_.range(0, 12);
    end_choice_ = won ? (roll < 10 ? 0 : 1) : (roll < 9 ? 2 : 1);
    take_end_offer_ = won ? decide_offer(offers_, 3, 0, 1, style_.offer_appetite)
                          : decide_offer(offers_, 3, 1, 3, style_.offer_appetite);
    end_offer_seen_ = false;
    end_offer_done_ = false;
    // A moment to read the panel before pressing on; the double-coins video starts by
    // itself, so a skip is quick.
    if (!won && !take_end_offer_)
        pacing_.rest(now, random_, 0.5f, 1.5f);
    else
        pacing_.rest(now, random_, 1.0f, 2.5f);
}

void LevelPilot::stop() {
    Game_Manager* game = Game_Manager::instance.get();
    if (phase_ == Phase::Over || !game || !game->is_active_and_enabled())
        return;
    phase_ = Phase::Over;
    record_level(*game, Outcome::Unfinished);
}

void LevelPilot::record_level(Game_Manager& game, Outcome outcome) {
    hands_.release_all();
    hands_.let_go_of_sticks();
    LevelRecord record;
    record.level = game.current_level();
    record.mode = game.current_mode();
    record.outcome = outcome;
    // Every kill shows as 100 on the score.
    record.kills = game.S_Counter / 100;
    record.coins = game.coins_collected();
    record.seconds = engine_.clock().time() - level_start_;
    summary_.add_level(record);
}

bool LevelPilot::end_offer(Game_Manager& game, bool won, double now) {
    const GameObject* panel = (won ? game.Complete_Panal : game.Fail_Panal).get();
    const Offer kind = won ? Offer::DoubleCoins : Offer::FailDouble;
    end_kind_ = kind;
    if (end_watch_.waiting())
        return true;  // its waiting panel, the video and the reward come first
    if (end_offer_seen_) {
        if (!take_end_offer_ && !won && !end_offer_done_) {
            // The skip, once, before the video starts by itself.
            if (Button* skip = find_below(hands_, "Btn_Skip", panel); skip && hands_.press(*skip))
                summary_.add_step("skipped double coins");
            end_offer_done_ = true;
            pacing_.rest(now, random_, 1.0f, 2.0f);
            return true;
        }
        if (take_end_offer_ && won && !end_offer_done_) {
            Button* twice = hands_.find_labelled("2X COINS", panel);
            end_offer_done_ = true;
            if (!twice)
                return false;
            balance_before_ = balance_label(*panel).value_or(coin_balance());
            if (!hands_.press(*twice))
                return false;
            summary_.offer_taken(kind);
            summary_.add_step("watched 2X COINS");
            end_watch_.start(now);
            return true;
        }
        return false;
    }
    // The offer shows with the panel's first window: a 2X COINS button beside Next, or
    // the double-coins video's skip button.
    const bool offered = won ? hands_.find_labelled("2X COINS", panel) != nullptr
                             : find_below(hands_, "Btn_Skip", panel) != nullptr;
    if (!offered)
        return false;
    end_offer_seen_ = true;
    summary_.offer_seen(kind);
    if (!take_end_offer_) {
        summary_.offer_declined(kind);
        return !won;
    }
    if (!won) {
        // Letting it play is the taking: the video starts by itself.
        balance_before_ = coin_balance();
        summary_.offer_taken(kind);
        summary_.add_step("watched double coins");
        end_watch_.start(now);
        end_offer_done_ = true;
    }
    return true;
}

void LevelPilot::answer_panel(Game_Manager& game, bool won, double now) {
    if (!pacing_.ready(now))
        return;
    if (end_offer(game, won, now))
        return;
    const GameObject* panel = (won ? game.Complete_Panal : game.Fail_Panal).get();
    const Choice& choice = end_choice_ == 0 ? kNext : end_choice_ == 1 ? kHome : kRestart;
    // The button that says so, or else the one that does it.
    Button* button = nullptr;
    for (std::string_view label : choice.labels)
        if (!button)
            button = hands_.find_labelled(label, panel);
    if (!button)
        button = hands_.find(choice.method);
    if (button && hands_.press(*button)) {
        summary_.add_step(choice.step);
        pacing_.rest(now, random_, 1.0f, 2.0f);
    }
}

LevelPilot::RoadChoice LevelPilot::choose_road() {
    // Today's odds are a third each; an appetite scales the two ways of taking it.
    if (style_.offer_appetite == 1)
        return RoadChoice(offers_.range(0, 3));
    const float draw = offers_.value();
    const float take = std::min(2.0f / 3.0f * style_.offer_appetite, 1.0f);
    if (draw >= take)
        return RoadChoice::Skip;
    return draw < take / 2 ? RoadChoice::Watch : RoadChoice::RunOut;
}

bool LevelPilot::road_offer(Game_Manager& game, double now) {
    Button* watch = hands_.find("AD_Watching");
    if (!watch) {
        road_open_ = false;
        return false;
    }
    // Reading the offer: the controls are hidden under it anyway.
    hands_.let_go_of_sticks();
    if (!road_open_) {
        road_open_ = true;
        road_acted_ = false;
        if (detour_) {
            detour_ = nullptr;
            next_detour_ = now + offers_.range(kDetourGapMin, kDetourGapMax);
        }
        summary_.offer_seen(Offer::Road);
        const GameObject* hero = game.Main_Player.get();
        form_before_ = hero ? hero->name() : "";
        road_choice_ = choose_road();
        if (road_choice_ == RoadChoice::Skip) {
            summary_.offer_declined(Offer::Road);
        } else {
            summary_.offer_taken(Offer::Road);
            if (road_choice_ == RoadChoice::RunOut) {
                // The countdown asks for the video by itself.
                summary_.add_step("let road offer run out");
                road_watch_.start(now);
            }
        }
        hands_.release_all();
        pacing_.rest(now, random_, 0.4f, 1.4f);
        return true;
    }
    if (road_acted_ || road_choice_ == RoadChoice::RunOut || !pacing_.ready(now))
        return true;
    Button* button = watch;
    if (road_choice_ == RoadChoice::Skip) {
        // Watch closes the panel as well; skip does only that.
        const std::vector<Button*> skips = hands_.find_all(
            [](const Button& b) { return calls(b, "AD_Skip") && !calls(b, "AD_Watching"); });
        button = skips.empty() ? nullptr : skips.front();
    }
    road_acted_ = true;
    if (!button || !hands_.press(*button))
        return true;
    if (road_choice_ == RoadChoice::Watch) {
        summary_.add_step("watched road offer");
        road_watch_.start(now);
    } else {
        summary_.add_step("skipped road offer");
    }
    pacing_.rest(now, random_, 0.5f, 1.0f);
    return true;
}

void LevelPilot::fight(Game_Manager& game, GameObject& hero, double now) {
    const Vec3 at = hero.position();
    Sighting enemies, coins;
    std::vector<GameObject*> roads;
    const TypeInfo& enemy_type = Enemy::static_type();
    const TypeInfo& coin_type = Coin::static_type();
    const TypeInfo& road_type = RoadTriger::static_type();
    const std::optional<placements::RoadForm> form = placements::form_of_object(hero.name());
    // The look that found no road offer on screen, when nothing was pressed since.
    hands_.glance_unless_current();
    for (Component* c : hands_.watched()) {
        if (c->type().is_a(enemy_type)) {
            enemies.consider(c->game_object(), at);
        } else if (c->type().is_a(coin_type)) {
            coins.consider(c->game_object(), at);
        } else if (c->type().is_a(road_type)) {
            // Only a road that offers another form than the one on show opens its offer.
            const auto& road = static_cast<const RoadTriger&>(*c);
            for (placements::RoadForm offered : placements::kRoadForms)
                if (placements::offers(road, offered) && form && offered != *form) {
                    roads.push_back(&c->game_object());
                    break;
                }
        }
    }
    GameObject* enemy = enemies.object;
    GameObject* coin = coins.object;
    const float enemy_distance = enemies.distance;
    const float coin_distance = coins.distance;
    const bool robot = game.is_Vxo;

    GameObject* road = road_detour(hero, roads, now);
    const bool for_coin =
        !road && coin &&
        (!enemy || (coin_distance < kCoinDetour && coin_distance < enemy_distance));
    GameObject* goal = road ? road : for_coin ? coin : enemy;
    if (!goal) {
        hands_.let_go_of_sticks();
        fire(false, robot, now);
        return;
    }
    SteerLimits limits;
    limits.aim_cone = style_.aim_cone;
    limits.stop_distance = road || for_coin ? 0.0f : (robot ? 9.0f : 12.0f);
    const SteerInput input = steer_towards(at, hero.forward(), goal->position(), limits);
    if (robot) {
        walk(hero, goal->position(), input);
    } else {
        // A vehicle turns only while it rolls: off target it keeps driving round in a
        // curve until the target comes into the sights.
        const bool off_target = std::fabs(input.bearing) > limits.aim_cone;
        hands_.move(input.turn, off_target ? std::max(input.throttle, 0.6f) : input.throttle);
    }
    bool aimed = input.aimed && !for_coin && !road;
    if ((for_coin || road) && enemy) {
        const SteerInput at_enemy = steer_towards(at, hero.forward(), enemy->position(), limits);
        aimed = at_enemy.aimed;
    }
    fire(aimed, robot, now);
    if (robot)
        boost(input.distance);

    if (enemy && enemy_distance < 14 && now >= next_power_ && use_power(now))
        next_power_ = now + random_.range(10.0f * style_.power_gap, 25.0f * style_.power_gap);
    // Once the score on the HUD reaches the target the level is as good as won: a form
    // change now would only get in the way of its end.
    const int level = game.current_level();
    const bool target_reached = level >= 0 && size_t(level) < game.RequireScore.size() &&
                                game.S_Counter >= game.RequireScore[size_t(level)];
    // A form that a road reward may still bring is not changed by hand meanwhile.
    if (now >= next_form_ && !target_reached && !road_watch_.waiting()) {
        change_form(now);
        // The robot is the fighter; a vehicle is a ride for a while.
        const float gap = style_.form_gap;
        next_form_ = now + (robot ? random_.range(8.0f * gap, 16.0f * gap)
                                  : random_.range(15.0f * gap, 40.0f * gap));
    }
}

GameObject* LevelPilot::road_detour(const GameObject& hero, const std::vector<GameObject*>& roads,
                                    double now) {
    if (GameObject* road = detour_.get()) {
        const bool through = vexo::distance(road->position(), hero.position()) < kThroughTheTrigger;
        const bool still_offered = std::find(roads.begin(), roads.end(), road) != roads.end();
        if (!through && still_offered && now < detour_until_)
            return road;
        detour_ = nullptr;
        next_detour_ = now + offers_.range(kDetourGapMin, kDetourGapMax);
        return nullptr;
    }
    if (now < next_detour_)
        return nullptr;
    if (roads.empty()) {
        next_detour_ = now + offers_.range(kDetourGapMin, kDetourGapMax);
        return nullptr;
    }
    GameObject* road = roads[size_t(offers_.range(0, int(roads.size())))];
    detour_ = road;
    detour_until_ = now + kDetourPatience;
    return road;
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
        next_shot_ = now + (robot ? random_.range(0.18f * style_.reaction, 0.35f * style_.reaction)
                                  : random_.range(0.5f * style_.reaction, 0.9f * style_.reaction));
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
