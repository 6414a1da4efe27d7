#pragma once

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/type_info.h"

namespace vexo {

// A call that scene data binds to a button click or an animation event: a target
// component, one of its listed methods, and the argument to pass (none for methods
// without one). Checked when loaded, so a bad name never reaches play.
struct MethodBinding : RecordBase {
    Ref<Component> target;
    std::string method;
    Value argument;

    static const RecordInfo& record();
    static std::string validate(const MethodBinding& binding, const ConvertContext& cx);

    // Runs the call if the target still exists; returns false when it does not.
    bool invoke() const;
};

}  // namespace vexo
