#pragma once

#include <fmt/format.h>

#include <string>
#include <vector>

#include "app/scenario/commands.h"
#include "app/scenario/script.h"
#include "platform/engine/game_object.h"

namespace vexo::scenario {

class Runner;

// What the command handlers share: reading their arguments against the running engine and
// matching lines.

GameObject* object_arg(Runner& run, const Command& c, size_t i, std::string& error);
// The component a TARGET.MEMBER argument names. Handlers look its members up on the
// instance's own type, which may be derived from the type the script names.
Component* target_arg(Runner& run, const Command& c, size_t i, std::string& error);

// The field MEMBER names on the instance's own type.
const FieldInfo* field_of(const Component& owner, const FieldName& member, std::string& error);

// A part of OBJECT: its own, or else the one below it (a button's label is usually a
// child of the button).
template <class T>
T* ui_part(GameObject& object, std::string& error) {
    if (T* own = object.get_component<T>())
        return own;
    std::vector<T*> below = object.get_components_in_children<T>(true);
    if (below.size() == 1)
        return below.front();
    const std::string& type = T::static_type().name();
    error = below.empty() ? fmt::format("{} has no {}", object.path(), type)
                          : fmt::format("{} has no {} of its own and {} below it: name one",
                                        object.path(), type, below.size());
    return nullptr;
}

// The last lines from `from` on, for a failure message.
std::string show_lines(const std::vector<std::string>& lines, size_t from);
// The first line from `from` on that matches, or lines.size().
size_t find_line(const std::vector<std::string>& lines, size_t from, const LinePattern& pattern);
// A matching line from `start` on; the start moves past it.
Outcome expect_line(const std::vector<std::string>& lines, size_t& start,
                    const LinePattern& pattern);
// No matching line from `start` on; the start stays.
Outcome expect_no_line(const std::vector<std::string>& lines, size_t start,
                       const LinePattern& pattern, const char* what);

}  // namespace vexo::scenario
