/*
 * Applies inputs to the shared Input state; nested scopes raise and lower one counter, so the
 * observer hears only an outermost input given outside game code.
 */
#include "platform/engine/input.h"

namespace vexo {

// The observer is chosen before the count rises: an outermost scope sees 0 and gets it, a nested
// one gets null.
PlayerInput::PlayerInput(Input& input)
    : input_(input), observer_(input.inside_game_ == 0 ? input.observer_ : nullptr) {
    ++input_.inside_game_;
}

PlayerInput::~PlayerInput() {
    --input_.inside_game_;
}

GameCodeRunning::GameCodeRunning(Input& input) : input_(input) {
    ++input_.inside_game_;
}

GameCodeRunning::~GameCodeRunning() {
    --input_.inside_game_;
}

void Input::set_touch_count(int count) {
    count = count < 0 ? 0 : count;
    PlayerInput input(*this);
    if (input.observer() && count != touch_count_)
        input.observer()->touch_count_set(count);
    touch_count_ = count;
}

void Input::press_primary_button() {
    PlayerInput input(*this);
    if (input.observer() && !button_down_next_frame_)
        input.observer()->primary_button_pressed();
    button_down_next_frame_ = true;
}

void Input::set_axis(std::string_view name, float value) {
    PlayerInput input(*this);
    // An axis never set reads as 0, so a first write of 0 is stored but not reported.
    if (input.observer() && axis(name) != value)
        input.observer()->axis_set(name, value);
    // Looked up first, so that writing a known axis every frame allocates nothing.
    if (auto it = axes_.find(name); it != axes_.end())
        it->second = value;
    else
        axes_.emplace(std::string(name), value);
}

}  // namespace vexo
