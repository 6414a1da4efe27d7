#include "app/scenario/script_writing.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "platform/engine/engine.h"

namespace vexo::scenario {

namespace {

bool needs_quotes(std::string_view text) {
    // A leading '(' starts a vector word, which runs to its ')'; '{' a record, to its '}'.
    return text.empty() || text.front() == '#' || text.front() == '(' || text.front() == '{' ||
           text.find_first_of(" \t\r\"") != std::string_view::npos;
}

// Whether a path step can name the object: the parser splits at '/', reads a leading '#'
// as an index and pairs parentheses inside Type(...); a line ends at a line break.
bool can_name(std::string_view name) {
    if (name.empty() || name.front() == '#' || name.find_first_of("/\n\r") != std::string::npos)
        return false;
    int depth = 0;
    for (char c : name) {
        depth += c == '(' ? 1 : c == ')' ? -1 : 0;
        if (depth < 0)
            return false;
    }
    return depth == 0;
}

// The step from a list of siblings (or of roots) to `object`: its name when that finds
// exactly it, else its number.
std::string step_to(const GameObject& object, const std::vector<GameObject*>& siblings) {
    const auto at = std::find(siblings.begin(), siblings.end(), &object);
    const size_t index = size_t(at - siblings.begin());
    if (can_name(object.name()) &&
        std::count_if(siblings.begin(), siblings.end(),
                      [&](const GameObject* s) { return s->name() == object.name(); }) == 1)
        return object.name();
    return fmt::format("#{}", index);
}

}  // namespace

std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\' || c == '*')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string word(std::string_view text) {
    return needs_quotes(text) ? quoted(text) : std::string(text);
}

std::string scene_word(std::string_view name) {
    const bool digits = !name.empty() && name.find_first_not_of("0123456789") == std::string::npos;
    return digits ? quoted(name) : word(name);
}

std::string number(float value) {
    if (value == 0)
        return std::signbit(value) ? "-0.0" : "0";
    // The parser reads a double and the command narrows it to a float: the float's
    // shortest form nearly always comes back the same, the double's always does.
    std::string shortest = fmt::format("{}", value);
    double read = 0;
    std::from_chars(shortest.data(), shortest.data() + shortest.size(), read);
    if (float(read) == value)
        return shortest;
    return fmt::format("{}", double(value));
}

std::string object_path(const GameObject& object) {
    std::vector<std::string> steps;
    const GameObject* at = &object;
    for (; at->parent(); at = at->parent())
        steps.push_back(step_to(*at, at->parent()->children()));
    steps.push_back(step_to(*at, at->engine().world().roots()));
    std::string path;
    for (auto step = steps.rbegin(); step != steps.rend(); ++step)
        path += "/" + *step;
    return path;
}

std::string object_reference(const GameObject& object) {
    return word(object_path(object));
}

}  // namespace vexo::scenario
