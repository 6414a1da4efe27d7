/*
 * Holds the keyboard layout as constant tables: which on-screen buttons a key stands for, which
 * directions the keys give to the sticks, and the lines of the help overlay. The functions at the
 * end hand out spans over these tables, which stay valid for the whole run of the program.
 * Controls are given by name, in the pattern form that matches_name reads.
 */
#include "platform/window/ui/key_map.h"

#include <SDL_keycode.h>

#include <array>

namespace vexo::window::ui {

namespace {

using Names = std::string_view;

// One key serves all of these. Under the rule of find_reachable_button the earliest reachable name
// wins, so the order within a list is a priority. The array sizes are written out: adding a name
// means raising the count, and a count set too high leaves blank names at the end.
constexpr std::array<Names, 5> kFire{"Fire", "Car_Shoot", "Tank_Shoot", "crane_Shoot", "FlyShoot"};
constexpr std::array<Names, 4> kPowers{"Power1", "Power2", "Power3", "Power4"};
constexpr std::array<Names, 2> kJump{"Jump", "Ascend"};
constexpr std::array<Names, 1> kDescend{"Descend"};
constexpr std::array<Names, 1> kToRobot{"ToRobot"};
constexpr std::array<Names, 1> kToCar{"ToCar"};
constexpr std::array<Names, 1> kToFlying{"ToFlyingVehicle"};
constexpr std::array<Names, 1> kToTank{"ToTank"};
constexpr std::array<Names, 1> kToCrane{"ToCrane"};
// Esc pauses; on the pause panel the pause button is covered, so Esc resumes. It also
// closes the menus' and panels' close buttons.
constexpr std::array<Names, 5> kBack{"PauseButton", "Pause_Panal/Resume", "Shop/Close",
                                     "Pickup_AD_Panal/Close", "Reward/Close"};
// The button a panel leads to; a panel on top covers those of the panels below it.
constexpr std::array<Names, 12> kDefault{
    "PolicyPanel/Accept",    "MainMenu/Play",      "PlayerSelection/Select*",
    "LevelSelection/Play",   "Pause_Panal/Resume", "Complete/Next",
    "Failed/Restart",        "DoubleCoins/Skip",   "RoadOffer_*/Skip",
    "Pickup_AD_Panal/Close", "Shop/Select",        "Reward/Close"};

// Return and the keypad's Enter are different SDL key codes, so the same action needs a row for
// each.
constexpr std::array kButtonKeys{
    ButtonKey{SDLK_SPACE, "Space", "jump (fly up in the air)", kJump},
    ButtonKey{SDLK_c, "C", "fly down", kDescend},
    ButtonKey{SDLK_LCTRL, "Left Ctrl", "fire", kFire},
    ButtonKey{SDLK_e, "E", "super power", kPowers},
    ButtonKey{SDLK_1, "1", "become the robot", kToRobot},
    ButtonKey{SDLK_2, "2", "become the car", kToCar},
    ButtonKey{SDLK_3, "3", "become the flying car", kToFlying},
    ButtonKey{SDLK_4, "4", "become the tank", kToTank},
    ButtonKey{SDLK_5, "5", "become the crane", kToCrane},
    ButtonKey{SDLK_ESCAPE, "Esc", "pause / resume, close", kBack},
    ButtonKey{SDLK_RETURN, "Enter", "the panel's main button", kDefault},
    ButtonKey{SDLK_KP_ENTER, "Enter", "the panel's main button", kDefault},
};

constexpr std::array kMoveKeys{
    StickKey{SDLK_w, 0, 1},     StickKey{SDLK_s, 0, -1},    StickKey{SDLK_a, -1, 0},
    StickKey{SDLK_d, 1, 0},     StickKey{SDLK_UP, 0, 1},    StickKey{SDLK_DOWN, 0, -1},
    StickKey{SDLK_LEFT, -1, 0}, StickKey{SDLK_RIGHT, 1, 0},
};

// These arrows are also in kMoveKeys, so the tables alone do not tell moving from looking; the
// help lines give looking as Shift with the arrows.
constexpr std::array kLookKeys{
    StickKey{SDLK_UP, 0, 1},
    StickKey{SDLK_DOWN, 0, -1},
    StickKey{SDLK_LEFT, -1, 0},
    StickKey{SDLK_RIGHT, 1, 0},
};

constexpr std::array<Names, 2> kMoveSticks{"MoveStick", "FlyStick"};
constexpr std::array<Names, 1> kLookSticks{"LookPad"};

// The numbers follow the stick keys: -1 and 1 in the first are left and right, 1 and -1 in the
// second are forward and back.
constexpr std::array kPedals{
    Pedal{"SteerLeft", -1, 0},
    Pedal{"SteerRight", 1, 0},
    Pedal{"Accelerate", 0, 1},
    Pedal{"Brake", 0, -1},
};

// Written by hand and not derived from the key tables, so a changed binding has to be changed here
// too. Some rows join several keys, as "1 2 3 4 5" does for five rows of kButtonKeys.
constexpr std::array kLines{
    KeyMapLine{"W A S D / arrows", "move, steer and drive"},
    KeyMapLine{"Shift + arrows / drag", "look around"},
    KeyMapLine{"Space", "jump (fly up in the air)"},
    KeyMapLine{"C", "fly down"},
    KeyMapLine{"Left Ctrl / click", "fire"},
    KeyMapLine{"E", "super power"},
    KeyMapLine{"1 2 3 4 5", "robot, car, flying car, tank, crane"},
    KeyMapLine{"Esc", "pause / resume, close"},
    KeyMapLine{"Enter", "the panel's main button"},
    KeyMapLine{"F1", "show / hide this key map"},
    KeyMapLine{"F12", "screenshot"},
};

}  // namespace

std::span<const ButtonKey> button_keys() {
    return kButtonKeys;
}
std::span<const StickKey> move_keys() {
    return kMoveKeys;
}
std::span<const StickKey> look_keys() {
    return kLookKeys;
}
std::span<const std::string_view> fire_buttons() {
    return kFire;
}
// Any role other than Move gets the look sticks.
std::span<const std::string_view> stick_names(StickRole role) {
    if (role == StickRole::Move)
        return kMoveSticks;
    return kLookSticks;
}
std::span<const Pedal> pedals() {
    return kPedals;
}
std::span<const KeyMapLine> key_map_lines() {
    return kLines;
}

}  // namespace vexo::window::ui
