/*
 * Turns a stored target, method name and argument into a call on a live component. Loading runs
 * validate() and play runs invoke(); both find the method through resolve(), which leaves its
 * answer in the binding, and then pass the argument through check_argument(). Failures come back
 * as text, and an empty text means success.
 */
#include "platform/engine/method_binding.h"

namespace vexo {

const RecordInfo& MethodBinding::record() {
    static const RecordInfo info = RecordBuilder<MethodBinding>("MethodBinding")
                                       .field("target", &MethodBinding::target)
                                       .field("method", &MethodBinding::method)
                                       .field("argument", &MethodBinding::argument)
                                       .build();
    return info;
}

const MethodInfo* MethodBinding::resolve(const Component& target) const {
    const TypeInfo& type = target.type();
    // The name is compared as well as the type, since `method` is a public field that may change
    // between calls.
    if (resolved_ && resolved_type_ == &type && resolved_->name == method)
        return resolved_;
    resolved_ = type.find_method(method);
    // A failed search remembers no type, so the next call searches again.
    resolved_type_ = resolved_ ? &type : nullptr;
    return resolved_;
}

std::string MethodBinding::validate(const MethodBinding& binding, const ConvertContext&) {
    Component* target = binding.target.get();
    if (!target)
        return "the binding has no target component";
    // Resolving here, at load, leaves the answer in the binding for its first call.
    const MethodInfo* method = binding.resolve(*target);
    if (!method)
        return "unknown method \"" + binding.method + "\" of " + target->type().name();
    return check_argument(*method, binding.argument);
}

std::string MethodBinding::invoke() const {
    Component* c = target.get();
    if (!c)
        return "its target no longer exists";
    const MethodInfo* m = resolve(*c);
    if (!m)
        return "unknown method \"" + method + "\" of " + c->type().name();
    std::string error = check_argument(*m, argument);
    if (!error.empty())
        return error;
    m->call(*c, argument);
    return {};
}

}  // namespace vexo
