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

}  // namespace

void MenuRoute::on_scene_loaded() {
    browse_left_ = -1;
    recoloured_ = false;
    level_started_ = false;
}

void MenuRoute::tick(double now) {
    if (!pacing_.ready(now) || level_started_)
        return;
    // Waiting for a screen to come up, a person glances at it now and then, not in
    // every frame.
    pacing_.rest_exactly(now, 0.1);
    // The screens are tried from the last of the route back to the first, so that a
    // button left over from an earlier screen never pulls the route backwards.
    const bool acted = accept_policy() || start_level() || pick_level() || pick_robot() ||
                       pick_mode() || press_play();
    if (acted)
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

bool MenuRoute::pick_robot() {
    Button* next = hands_.find("next_Robot");
    if (!next)
        return false;
    if (browse_left_ < 0) {
        // A first look at the player screen: how far to browse, and which way.
        browse_left_ = random_.range(0, 5);
        browse_step_ = random_.range(0, 4) == 0 ? -1 : 1;
    }
    if (!recoloured_ && random_.range(0, 3) == 0) {
        recoloured_ = true;
        if (Button* colour = hands_.find(kColours[random_.range(0, 5)])) {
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
