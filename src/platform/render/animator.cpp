#include "platform/render/animator.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

namespace vexo {

namespace {
// State time is a sum of frame times; an event at 0.5 s must fire on the 30th frame of
// 1/60 s even when the sum lands a hair below.
constexpr double kTimeTolerance = 1e-6;
// Loop passes and state changes handled in one update. Only a pathological setup (a tiny
// looping state at a high speed, or a ring of empty states) gets near it.
constexpr int kMaxBoundariesPerUpdate = 64;

}  // namespace

void Animator::describe(TypeBuilder<Animator>& t) {
    t.name("Animator")
        .field("states", &Animator::states)
        .field("default_state", &Animator::default_state)
        .field("parameters", &Animator::parameters)
        .field("speed", &Animator::speed)
        .method("play", &Animator::play)
        .method("stop", &Animator::stop)
        .method("set_bool_true", &Animator::set_bool_true)
        .method("set_bool_false", &Animator::set_bool_false);
}

void Animator::warn(const std::string& text) const {
    engine().diagnostics().warn(fmt::format("Animator on {}: {}", game_object().path(), text));
}

const AnimatorState* Animator::find_state(std::string_view name) const {
    for (const AnimatorState& s : states)
        if (s.name == name)
            return &s;
    return nullptr;
}

const AnimatorState* Animator::resolve_current() const {
    if (current_name_.empty())
        return nullptr;
    // Scripts may rewrite `states` at any time; the index is only a hint.
    if (current_index_ < states.size() && states[current_index_].name == current_name_)
        return &states[current_index_];
    return find_state(current_name_);
}

void Animator::enter(const AnimatorState& state, double time) {
    current_index_ = size_t(&state - states.data());
    current_name_ = state.name;
    time_ = time;
    playing_ = true;
    order_.resize(state.events.size());
    for (size_t i = 0; i < order_.size(); ++i)
        order_[i] = i;
    std::stable_sort(order_.begin(), order_.end(), [&](size_t a, size_t b) {
        return state.events[a].time < state.events[b].time;
    });
    cursor_ = 0;
}

void Animator::play(std::string_view state) {
    const AnimatorState* found = find_state(state);
    if (!found) {
        warn(fmt::format("no state \"{}\" to play", state));
        return;
    }
    if (!is_active_and_enabled()) {
        warn(fmt::format("cannot play \"{}\" while disabled or inactive", state));
        return;
    }
    ++epoch_;
    enter(*found, 0);
}

void Animator::stop() {
    ++epoch_;
    playing_ = false;
    current_name_.clear();
    time_ = 0;
    order_.clear();
    cursor_ = 0;
}

void Animator::set_bool(std::string_view name, bool value) {
    for (AnimatorParameter& p : parameters) {
        if (p.name == name) {
            p.value = value;
            return;
        }
    }
    warn(fmt::format("no parameter \"{}\" to set", name));
}

bool Animator::get_bool(std::string_view name) const {
    for (const AnimatorParameter& p : parameters)
        if (p.name == name)
            return p.value;
    return false;
}

void Animator::awake() {
    for (size_t i = 0; i < states.size(); ++i) {
        const AnimatorState& s = states[i];
        if (find_state(s.name) != &s)
            warn(fmt::format("state \"{}\" is listed twice; only the first is played", s.name));
        if (!s.next.empty() && !find_state(s.next))
            warn(fmt::format("state \"{}\" goes on to \"{}\", which does not exist", s.name,
                             s.next));
    }
}

void Animator::on_enable() {
    stop();
    if (!default_state.empty())
        play(default_state);
}

void Animator::on_disable() {
    // The state stays visible for inspection, but nothing runs until enabled again.
    ++epoch_;
    playing_ = false;
}

void Animator::update() {
    if (!playing_)
        return;
    advance(double(engine().clock().delta_time()) * std::max(0.0f, speed));
}

void Animator::advance(double delta) {
    // Handlers may destroy this object at once, play another state or deactivate us:
    // after every call, check that we still exist and still own the pass.
    Ref<Animator> self(this);
    const uint32_t epoch = epoch_;
    time_ += delta;
    for (int boundary = 0;; ++boundary) {
        const AnimatorState* state = resolve_current();
        if (!state) {
            playing_ = false;
            return;
        }
        const double length = std::max(0.0, double(state->length));
        const double reached = std::min(time_, length) + kTimeTolerance;
        while (cursor_ < order_.size()) {
            const size_t index = order_[cursor_];
            if (index >= state->events.size()) {  // the state was rewritten under us
                ++cursor_;
                continue;
            }
            const AnimationEvent& event = state->events[index];
            if (double(event.time) > reached)
                break;
            ++cursor_;
            const MethodBinding binding = event.call;
            const float event_time = event.time;
            std::string error = binding.invoke();
            if (!self.get())
                return;
            if (!error.empty())
                warn(fmt::format("state \"{}\" event at {} s calling \"{}\" skipped: {}",
                                 current_name_, event_time, binding.method, error));
            if (epoch_ != epoch)
                return;
            state = resolve_current();
            if (!state) {
                playing_ = false;
                return;
            }
        }
        if (time_ + kTimeTolerance < length)
            return;
        if (boundary == kMaxBoundariesPerUpdate) {
            time_ = std::min(time_, length);
            return;
        }
        const double left_over = std::max(0.0, time_ - length);
        if (state->loop && length > 0) {
            time_ = left_over;
            cursor_ = 0;
            continue;
        }
        time_ = length;
        if (state->next.empty()) {
            playing_ = false;
            return;
        }
        const AnimatorState* next = find_state(state->next);
        if (!next) {
            warn(fmt::format("state \"{}\" ended and goes on to \"{}\", which does not exist",
                             state->name, state->next));
            playing_ = false;
            return;
        }
        enter(*next, left_over);
    }
}

}  // namespace vexo
