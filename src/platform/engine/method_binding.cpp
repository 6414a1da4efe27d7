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

std::string MethodBinding::validate(const MethodBinding& binding, const ConvertContext&) {
    Component* target = binding.target.get();
    if (!target)
        return "the binding has no target component";
    const MethodInfo* method = target->type().find_method(binding.method);
    if (!method)
        return "unknown method \"" + binding.method + "\" of " + target->type().name();
    return check_argument(*method, binding.argument);
}

std::string MethodBinding::invoke() const {
    Component* c = target.get();
    if (!c)
        return "its target no longer exists";
    const MethodInfo* m = c->type().find_method(method);
    if (!m)
        return "unknown method \"" + method + "\" of " + c->type().name();
    std::string error = check_argument(*m, argument);
    if (!error.empty())
        return error;
    m->call(*c, argument);
    return {};
}

}  // namespace vexo
