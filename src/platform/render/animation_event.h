#pragma once

#include <string>

#include "platform/engine/method_binding.h"
#include "platform/engine/type_info.h"

namespace vexo {

// A call made when an animator state's time reaches `time` (seconds into the state).
struct AnimationEvent {
    float time = 0;
    MethodBinding call;

    static const RecordInfo& record();
    static std::string validate(const AnimationEvent& event, const ConvertContext& cx);
};

}  // namespace vexo
