#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/render/animator_parameter.h"
#include "platform/render/animator_state.h"

namespace vexo {

// Plays animation states as observable state: which one is current, how far into it,
// and the calls its events make (that is how a cut-scene's end reaches the game).
//
// Time advances in update() by the scaled frame time times `speed`. An event fires once
// when the state time reaches its time, in time order (declaration order on ties), also
// several in one frame, and again on every pass of a looping state. At the end of a
// non-looping state the animator moves on to `next`, carrying the time left over, or
// holds at the end. Enabling it plays `default_state`; disabling it stops it.
class Animator : public Reflected<Animator> {
  public:
    static void describe(TypeBuilder<Animator>& t);

    std::vector<AnimatorState> states;
    std::string default_state;  // "" plays nothing when enabled
    std::vector<AnimatorParameter> parameters;
    float speed = 1;  // negative counts as 0: states do not play backwards

    // Starts `state` from its beginning, also when it is the current one. An unknown
    // name, or an animator that is disabled or inactive, is reported and changes nothing.
    void play(std::string_view state);
    void stop();

    // The state entered last ("" when none); it stays current after it has finished.
    const std::string& current_state() const { return current_name_; }
    float state_time() const { return float(time_); }
    // Whether a state is running: false once a non-looping state without `next` ended.
    bool is_playing() const { return playing_; }
    bool is_playing(std::string_view state) const { return playing_ && current_name_ == state; }
    const AnimatorState* find_state(std::string_view name) const;

    // Parameters are declared in scene data; setting an unknown one is reported.
    void set_bool(std::string_view name, bool value);
    bool get_bool(std::string_view name) const;  // false when unknown
    void set_bool_true(std::string_view name) { set_bool(name, true); }
    void set_bool_false(std::string_view name) { set_bool(name, false); }

    void awake() override;
    void on_enable() override;
    void update() override;
    void on_disable() override;

  private:
    const AnimatorState* resolve_current() const;
    void enter(const AnimatorState& state, double time);
    void advance(double delta);
    void warn(const std::string& text) const;

    std::string current_name_;
    size_t current_index_ = 0;  // where current_name_ was found; re-checked on use
    double time_ = 0;
    bool playing_ = false;
    std::vector<size_t> order_;  // the current state's event indices by time
    size_t cursor_ = 0;          // first entry of order_ not fired in this pass
    // Moves on whenever play, stop or disabling takes over, so that an update firing
    // events notices that a handler replaced the state and stops there.
    uint32_t epoch_ = 0;
};

}  // namespace vexo
