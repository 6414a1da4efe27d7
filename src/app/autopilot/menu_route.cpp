#include "app/autopilot/menu_route.h"

#include <fmt/format.h>

#include <algorithm>

#include "app/autopilot/player_hands.h"
#include "app/autopilot/run_summary.h"
#include "menus/main_menu_handler.h"
#include "platform/engine/engine.h"

namespace vexo::autopilot {

namespace {

// The colour buttons of the player screen, by what they do.
constexpr const char* kColours[] = {"Color_Red", "Color_Blue", "Color_Green", "Color_Yellow",
                                    "Color_Default"};

// Of the usable buttons that call `method` with an integer, the one with the highest.
Button* highest(PlayerHands& hands, const char* method) {
    Button* best = nullptr;
    int best_argument = -1;
    for (Button* button : hands.find_all([&](const Button& b) { return calls(b, method); })) {
        const int argument = argument_of(*button, method).value_or(-1);
        if (argument > best_argument) {
            best = button;
            best_argument = argument;
        }
    }
    return best;
}

// The highest mode whose button can be pressed, -1 when none can.
int highest_open_mode(PlayerHands& hands) {
    const Button* mode = highest(hands, "Mode");
    return mode ? argument_of(*mode, "Mode").value_or(-1) : -1;
}

// The reward offer of the screen on show: its button asks for the video.
Button* reward_offer(PlayerHands& hands) {
    return hands.find("Get_Coins_Varek");
}

}  // namespace

void MenuRoute::on_scene_loaded() {
    browse_left_ = -1;
    colour_ = -1;
    recoloured_ = false;
    level_started_ = false;
    mode_offer_seen_ = false;
    take_mode_ = false;
    mode_pressed_ = false;
    take_cover_ = false;
    cover_pressed_ = false;
    watch_ = RewardWatch{};
}

void MenuRoute::follow_reward(double now, bool ad_on_screen) {
    if (!watch_.waiting())
        return;
    // The mode opened shows as its button coming free; the cover, as the cover gone.
    const bool effect = watching_ == Offer::NextMode ? highest_open_mode(hands_) > mode_before_
                                                     : browse_left_ >= 0 && !reward_offer(hands_);
    if (watch_.look(now, ad_on_screen, effect) == RewardWatch::State::Paid)
        summary_.offer_paid(watching_);
}

void MenuRoute::tick(double now) {
    if (level_started_)
        return;
    const bool ad_on_screen = hands_.screen_taken();
    follow_reward(now, ad_on_screen);
    if (ad_on_screen) {
        ad_was_on_ = true;
        return;
    }
    if (ad_was_on_) {
        ad_was_on_ = false;
        pacing_.rest(now, random_, 0.5f, 1.2f);
    }
    if (!pacing_.ready(now))
        return;
    // Waiting for a screen to come up, a person glances at it now and then, not in
    // every frame.
    pacing_.rest_exactly(now, 0.1);
    // The screens are tried from the last of the route back to the first, so that a
    // button left over from an earlier screen never pulls the route backwards. A screen
    // that waits for its reward holds the route without pressing anything.
    const int presses = hands_.presses();
    const bool acted = accept_policy() || start_level() || pick_level() || pick_robot(now) ||
                       mode_offer(now) || pick_mode() || press_play();
    if (acted && hands_.presses() != presses)
        pacing_.rest(now, random_, 0.3f, 0.9f);
}

bool MenuRoute::accept_policy() {
    Button* accept = hands_.find("Btn_Accept");
    if (!accept || !hands_.press(*accept))
        return false;
    summary_.add_step("policy accepted");
    return true;
}

bool MenuRoute::start_level() {
    Button* play = hands_.find("LS_Select");
    if (!play || !hands_.press(*play))
        return false;
    // The loading screen takes over from here; one press is enough.
    level_started_ = true;
    return true;
}

bool MenuRoute::pick_level() {
    Button* level = highest(hands_, "Level");
    if (!level || !hands_.press(*level))
        return false;
    const std::string_view label = label_of(*level);
    const int index = argument_of(*level, "Level").value_or(0);
    summary_.add_step(label.empty() ? fmt::format("level {}", index + 1)
                                    : fmt::format("level {}", label));
    return true;
}

bool MenuRoute::pick_robot(double now) {
    Button* next = hands_.find("next_Robot");
    if (!next)
        return false;
    if (browse_left_ < 0) {
        // A first look at the player screen: how far to browse, which way, whether to
        // recolour, and whether the video for the yellow colour is worth it.
        browse_left_ = random_.range(0, 5);
        browse_step_ = random_.range(0, 4) == 0 ? -1 : 1;
        colour_ = random_.range(0, 3) == 0 ? random_.range(0, 5) : -1;
        if (reward_offer(hands_)) {
            summary_.offer_seen(Offer::YellowCover);
            take_cover_ = decide_offer(offers_, 3, 0, 1, style_.offer_appetite);
            if (!take_cover_)
                summary_.offer_declined(Offer::YellowCover);
        }
    }
    if (watch_.waiting())
        return true;
    if (take_cover_ && !cover_pressed_) {
        cover_pressed_ = true;
        if (Button* cover = reward_offer(hands_); cover && hands_.press(*cover)) {
            summary_.offer_taken(Offer::YellowCover);
            summary_.add_step("watched yellow cover");
            watching_ = Offer::YellowCover;
            watch_.start(now);
            return true;
        }
    }
    if (!recoloured_ && colour_ >= 0) {
        recoloured_ = true;
        // Yellow under its cover cannot be touched.
        const bool covered = std::string_view(kColours[colour_]) == "Color_Yellow" &&
                             reward_offer(hands_) != nullptr;
        if (Button* colour = covered ? nullptr : hands_.find(kColours[colour_])) {
            hands_.press(*colour);
            return true;
        }
    }
    Button* select = hands_.find("PS_Select");
    if (browse_left_ > 0 || !select) {
        // A robot without a select button cannot be chosen: look at the next one.
        Button* browse = browse_step_ < 0 ? hands_.find("Previous_Robot") : next;
        browse_left_ = std::max(browse_left_ - 1, 0);
        return browse && hands_.press(*browse);
    }
    const Main_Menu_Handler* menu = Main_Menu_Handler::instance.get();
    const int robot = menu ? menu->Player_no : 0;
    if (!hands_.press(*select))
        return false;
    summary_.add_step(fmt::format("robot {}", robot));
    return true;
}

bool MenuRoute::mode_offer(double now) {
    std::vector<Button*> modes;
    for (Button* b : hands_.visible_buttons())
        if (calls(*b, "Mode"))
            modes.push_back(b);
    if (modes.empty())
        return false;
    if (!mode_offer_seen_) {
        if (!reward_offer(hands_))
            return false;
        mode_offer_seen_ = true;
        summary_.offer_seen(Offer::NextMode);
        // Only a mode still locked is worth a video.
        const bool locked =
            std::any_of(modes.begin(), modes.end(), [](const Button* b) { return !usable(*b); });
        take_mode_ = locked && decide_offer(offers_, 4, 0, 1, style_.offer_appetite);
        if (!take_mode_) {
            summary_.offer_declined(Offer::NextMode);
            return false;
        }
        pacing_.rest(now, random_, 0.5f, 1.5f);
        return true;
    }
    if (!take_mode_)
        return false;
    if (!mode_pressed_) {
        mode_pressed_ = true;
        mode_before_ = highest_open_mode(hands_);
        Button* offer = reward_offer(hands_);
        if (!offer || !hands_.press(*offer))
            return false;
        summary_.offer_taken(Offer::NextMode);
        summary_.add_step("watched next mode");
        watching_ = Offer::NextMode;
        watch_.start(now);
        return true;
    }
    return watch_.waiting();
}

bool MenuRoute::pick_mode() {
    Button* mode = highest(hands_, "Mode");
    if (!mode || !hands_.press(*mode))
        return false;
    summary_.add_step(fmt::format("mode {}", argument_of(*mode, "Mode").value_or(0)));
    return true;
}

bool MenuRoute::press_play() {
    Button* play = hands_.find("MM_Play");
    if (!play || !hands_.press(*play))
        return false;
    summary_.add_step("Play");
    return true;
}

}  // namespace vexo::autopilot
