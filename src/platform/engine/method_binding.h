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

    // Runs the call: "" when it ran, otherwise why not (the target is gone, the method or
    // the argument does not fit). Checks everything itself, since a binding built in code
    // has never been through validate().
    std::string invoke() const;

  private:
    // The method of `target`'s type named `method`, or null. The answer is kept for the
    // type and name it was found for, so a button clicked again or an event met again
    // skips the search of the type's method list, and a new target type or name is
    // searched anew.
    const MethodInfo* resolve(const Component& target) const;

    mutable const TypeInfo* resolved_type_ = nullptr;
    mutable const MethodInfo* resolved_ = nullptr;
};

}  // namespace vexo
