#include "platform/ui/binding_calls.h"

#include <fmt/format.h>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

namespace vexo {

void run_bindings(const std::vector<MethodBinding>& calls, Component& owner,
                  std::string_view list_name) {
    if (calls.empty())
        return;
    // A bound call may change the list it came from (a field set, a scene loaded).
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): that copy is the point
    const std::vector<MethodBinding> copy = calls;
    Engine& engine = owner.engine();
    Ref<Component> self(owner);
    const std::string owner_type = owner.type().name();
    for (size_t i = 0; i < copy.size(); ++i) {
        std::string error = copy[i].invoke();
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
