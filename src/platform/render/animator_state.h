#pragma once

#include <string>
#include <vector>

#include "platform/engine/type_info.h"
#include "platform/render/animation_event.h"

namespace vexo {

// One state of an Animator: a clip of `length` seconds that loops or, at its end, moves
// on to the state named `next` (or stays at its end when `next` is empty).
struct AnimatorState {
    std::string name;
    float length = 0;
    bool loop = false;
    std::string next;
    std::vector<AnimationEvent> events;

    static const RecordInfo& record();
    static std::string validate(const AnimatorState& state, const ConvertContext& cx);
};

}  // namespace vexo
