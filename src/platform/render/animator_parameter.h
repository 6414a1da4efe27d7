#pragma once

#include <string>

#include "platform/engine/type_info.h"

namespace vexo {

// A named bool that game code sets on an Animator and reads back.
struct AnimatorParameter {
    std::string name;
    bool value = false;

    static const RecordInfo& record();
    static std::string validate(const AnimatorParameter& parameter, const ConvertContext& cx);
};

}  // namespace vexo
