#include "platform/ui/binding_calls.h"

#include <fmt/format.h>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

namespace vexo {

namespace {
// "" when the call ran, the reason otherwise. Checks the argument itself because a
// binding built in code has never been through MethodBinding::validate, and a mismatched
// argument would otherwise throw from inside the call.
std::string call(const MethodBinding& binding) {
    Component* target = binding.target.get();
    if (!target)
        return "its target no longer exists";
    const MethodInfo* method = target->type().find_method(binding.method);
    if (!method)
        return fmt::format("{} has no method \"{}\"", target->type().name(), binding.method);
    std::string error = check_argument(*method, binding.argument);
    if (!error.empty())
        return error;
    method->call(*target, binding.argument);
    return {};
}
}  // namespace

void run_bindings(const std::vector<MethodBinding>& calls, Component& owner,
                  std::string_view list_name) {
    if (calls.empty())
        return;
    const std::vector<MethodBinding> copy = calls;
    Engine& engine = owner.engine();
    Ref<Component> self(owner);
    const std::string owner_type = owner.type().name();
    for (size_t i = 0; i < copy.size(); ++i) {
        std::string error = call(copy[i]);
        if (error.empty())
            continue;
        Component* alive = self.get();
        engine.diagnostics().warn(
            fmt::format("{} on {}: {}[{}] calling \"{}\" skipped: {}", owner_type,
                        alive ? alive->game_object().path() : std::string("(destroyed object)"),
                        list_name, i, copy[i].method, error));
    }
}

}  // namespace vexo
