/*
 * Describes an animation event for scene data and checks a loaded one, returning an empty string
 * when it is good.
 */
#include "platform/render/animation_event.h"

#include <fmt/format.h>

namespace vexo {

const RecordInfo& AnimationEvent::record() {
    static const RecordInfo info = RecordBuilder<AnimationEvent>("AnimationEvent")
                                       .field("time", &AnimationEvent::time)
                                       .field("call", &AnimationEvent::call)
                                       .build();
    return info;
}

std::string AnimationEvent::validate(const AnimationEvent& event, const ConvertContext& cx) {
    // Zero passes: such an event is due as soon as its state is entered.
    if (event.time < 0)
        return fmt::format("event time {} is before the state starts", event.time);
    // Scene data may leave "call" out, and then its own checks never ran.
    std::string error = MethodBinding::validate(event.call, cx);
    // An empty result must stay empty, since the prefix alone would read as a failure.
    return error.empty() ? error : "call: " + error;
}

}  // namespace vexo
