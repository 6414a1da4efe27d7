/*
 * Describes an animator state for scene data and checks it by itself, stopping at the first fault.
 * Whether the state in next exists is not checked here but by Animator, which sees the whole list.
 */
#include "platform/render/animator_state.h"

#include <fmt/format.h>

namespace vexo {

const RecordInfo& AnimatorState::record() {
    static const RecordInfo info = RecordBuilder<AnimatorState>("AnimatorState")
                                       .field("name", &AnimatorState::name)
                                       .field("length", &AnimatorState::length)
                                       .field("loop", &AnimatorState::loop)
                                       .field("next", &AnimatorState::next)
                                       .field("events", &AnimatorState::events)
                                       .build();
    return info;
}

std::string AnimatorState::validate(const AnimatorState& state, const ConvertContext&) {
    if (state.name.empty())
        return "a state needs a name";
    // Zero is accepted for a state that does not loop; Animator then passes through it within one
    // update.
    if (state.length < 0)
        return fmt::format("state \"{}\" has a negative length {}", state.name, state.length);
    // A looping state without length would wrap forever within one frame.
    if (state.loop && state.length <= 0)
        return fmt::format("looping state \"{}\" needs a length above 0", state.name);
    for (const AnimationEvent& event : state.events) {
        // In a state of 2 s an event at 2 passes and fires at the end, while one at 2.5 is
        // refused.
        if (event.time > state.length)
            return fmt::format("state \"{}\": event at {} s comes after its end at {} s",
                               state.name, event.time, state.length);
    }
    return {};
}

}  // namespace vexo
