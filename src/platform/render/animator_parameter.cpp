/*
 * Describes a named bool for scene data and refuses one without a name.
 */
#include "platform/render/animator_parameter.h"

namespace vexo {

const RecordInfo& AnimatorParameter::record() {
    // Built on the first call and kept, so the returned reference stays valid for later callers.
    static const RecordInfo info = RecordBuilder<AnimatorParameter>("AnimatorParameter")
                                       .field("name", &AnimatorParameter::name)
                                       .field("value", &AnimatorParameter::value)
                                       .build();
    return info;
}

std::string AnimatorParameter::validate(const AnimatorParameter& parameter, const ConvertContext&) {
    return parameter.name.empty() ? "a parameter needs a name" : std::string();
}

}  // namespace vexo
