#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace vexo::window::ui {

// The keyboard standing in for the phone's on-screen controls. Every key acts on a
// control found by its object's name in the shown canvases, and only when a finger on
// that control's centre would reach it: a hidden, covered or locked control does nothing.
// docs/keys.md is this table written out for players.

// A key that works a button as a finger does: down holds it, up lets go and clicks.
// The first of `buttons` that a finger could reach is the one pressed. A name "A/B"
// means an object B somewhere below an object A; a trailing '*' matches any ending.
struct ButtonKey {
    int32_t key;  // SDL_Keycode
    std::string_view key_name;
    std::string_view meaning;
    std::span<const std::string_view> buttons;
};

// A key that pushes a stick one way (-1..1 on each axis, y forward) while it is down.
struct StickKey {
    int32_t key;
    float x = 0, y = 0;
};

enum class StickRole { Move, Look };

std::span<const ButtonKey> button_keys();
std::span<const StickKey> move_keys();
// With Shift held the arrows look instead of moving.
std::span<const StickKey> look_keys();
// The fire buttons of the forms, which a click on the city presses too.
std::span<const std::string_view> fire_buttons();
// The sticks that movement and looking push, by name (the first reachable one), and the
// pedal buttons held instead of a movement stick (car form), each with the way it drives.
std::span<const std::string_view> stick_names(StickRole role);
struct Pedal {
    std::string_view button;
    float x = 0, y = 0;
};
std::span<const Pedal> pedals();

// The key map overlay's lines: what to press, and what it does.
struct KeyMapLine {
    std::string_view keys;
    std::string_view meaning;
};
std::span<const KeyMapLine> key_map_lines();

}  // namespace vexo::window::ui
