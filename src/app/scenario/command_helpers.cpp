/*
 * Resolves the objects, components and fields that commands name, and searches written lines for
 * the expectations about them. The line searches share a start position: expect_line moves it past
 * its match, so successive expectations must be met in order, while expect_no_line only looks on
 * from it.
 */
#include "app/scenario/command_helpers.h"

#include "app/scenario/reference.h"
#include "app/scenario/runner.h"

namespace vexo::scenario {

GameObject* object_arg(Runner& run, const Command& c, size_t i, std::string& error) {
    return resolve_object(run.engine(), c.arg<ObjectName>(i), error);
}

Component* target_arg(Runner& run, const Command& c, size_t i, std::string& error) {
    return resolve_target(run.engine(), c.arg<MemberArg>(i).target, error);
}

const FieldInfo* field_of(const Component& owner, const FieldName& member, std::string& error) {
    const FieldInfo* field = owner.type().find_field(member.name);
    if (!field)
        error = fmt::format("{} has no field \"{}\"", owner.type().name(), member.name);
    return field;
}

std::string show_lines(const std::vector<std::string>& lines, size_t from) {
    constexpr size_t kShown = 12;
    // Also keeps the unsigned subtraction below from wrapping round.
    if (from >= lines.size())
        return "nothing was written since the previous match";
    std::string out = fmt::format("{} lines since the previous match:", lines.size() - from);
    size_t first = from;
    if (lines.size() - from > kShown) {
        // Keeps the newest lines: of 20, the heading still says 20, then come "..." and the last
        // 12.
        first = lines.size() - kShown;
        out += "\n  ...";
    }
    for (size_t i = first; i < lines.size(); ++i)
        out += "\n  | " + lines[i];
    return out;
}

size_t find_line(const std::vector<std::string>& lines, size_t from, const LinePattern& pattern) {
    for (size_t i = from; i < lines.size(); ++i)
        if (pattern.matches(lines[i]))
            return i;
    // The size stands for "not found", which both callers compare with.
    return lines.size();
}

Outcome expect_line(const std::vector<std::string>& lines, size_t& start,
                    const LinePattern& pattern) {
    size_t found = find_line(lines, start, pattern);
    if (found == lines.size())
        return Outcome::failed("found no such line; " + show_lines(lines, start));
    // A match at index 5 moves the start to 6, so one line cannot meet two expectations. A failure
    // leaves the start alone.
    start = found + 1;
    return Outcome::ok();
}

Outcome expect_no_line(const std::vector<std::string>& lines, size_t start,
                       const LinePattern& pattern, const char* what) {
    size_t found = find_line(lines, start, pattern);
    if (found == lines.size())
        return Outcome::ok();
    // The number counts from 1 over all the lines, not from `start`.
    return Outcome::failed(fmt::format("found it as {} {}: {}", what, found + 1, lines[found]));
}

}  // namespace vexo::scenario
