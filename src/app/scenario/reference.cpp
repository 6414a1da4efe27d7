/*
 * Parses the text a script uses to name objects, components and fields, and looks those names up
 * in the running scene. Parsing needs no scene: the inner target and field parsers advance a
 * shared position, and the outer functions refuse what is left over. Targets and objects nest in
 * one another, as in `Probe(@Gate.next/Child)`, so parsing, collecting names and resolving are
 * each done by a pair of functions that call one another. Resolving insists on exactly one match
 * and uses `absent` to tell something that is not there from other failures.
 */
#include "app/scenario/reference.h"

#include <fmt/format.h>

#include <charconv>

#include "platform/engine/engine.h"

namespace vexo::scenario {

namespace {

bool is_ident_start(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool is_ident_char(char c) {
    return is_ident_start(c) || (c >= '0' && c <= '9');
}

// An empty result means that no identifier starts here and `pos` has not moved; callers turn that
// into their own message. Digits are accepted only after the first character.
std::string read_ident(std::string_view s, size_t& pos) {
    size_t start = pos;
    if (pos < s.size() && is_ident_start(s[pos]))
        while (pos < s.size() && is_ident_char(s[pos]))
            ++pos;
    return std::string(s.substr(start, pos - start));
}

bool parse_index(std::string_view digits, size_t& out) {
    if (digits.empty())
        return false;
    // For an unsigned number from_chars takes no sign or leading space, and it reports overflow.
    // It also stops quietly at the first non-digit, so `12x` yields 12 and only the end test
    // refuses it.
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), out);
    return ec == std::errc() && end == digits.data() + digits.size();
}

// A target may hold an object in parentheses, and an object may begin with @ and a target, so the
// two parsers call each other.
std::string parse_object_text(std::string_view s, bool allow_named, ObjectName& out);

std::string parse_target_at(std::string_view s, size_t& pos, TargetName& out) {
    const size_t start = pos;
    out.type = read_ident(s, pos);
    if (out.type.empty())
        return fmt::format("\"{}\" does not start with a type name", s.substr(start));
    out.object.reset();
    if (pos < s.size() && s[pos] == '(') {
        // The object inside may itself hold parentheses: `Probe(@Probe(/A).other)`.
        size_t close = pos + 1;
        // The depth starts at 1 for the parenthesis at `pos`. In the example it goes to 2 at
        // `(/A`, back to 1 after `A` and to 0 at the last character, so the inner text is
        // `@Probe(/A).other`.
        for (int depth = 1; close < s.size(); ++close) {
            if (s[close] == '(')
                ++depth;
            if (s[close] == ')' && --depth == 0)
                break;
        }
        if (close >= s.size())
            return fmt::format("\"{}\" has no closing parenthesis", s.substr(start));
        auto object = std::make_shared<ObjectName>();
        // Only in here may an object begin with a bare name, as in `Probe(Door)`.
        std::string error = parse_object_text(s.substr(pos + 1, close - pos - 1), true, *object);
        if (!error.empty())
            return error;
        out.object = std::move(object);
        pos = close + 1;
    }
    out.text = std::string(s.substr(start, pos - start));
    return {};
}

// What a field name may carry after the name.
enum class FieldForm {
    Plain,    // a method: nothing
    Indexed,  // [I]
    Full,     // [I] or [+], then .members
};

// Stops at the first character that cannot continue the name, so the caller has to check what
// follows `pos`. With Full, `hits[2].pos.x` gives the name `hits`, index 2 and the members `pos`
// and `x`; with Indexed it stops before `.pos`.
std::string parse_field_at(std::string_view s, size_t& pos, FieldForm form, FieldName& out) {
    const size_t start = pos;
    out = FieldName{};
    out.name = read_ident(s, pos);
    if (out.name.empty())
        return fmt::format("\"{}\" does not start with a field name", s.substr(start));
    if (form == FieldForm::Full && s.substr(pos, 3) == "[+]") {
        out.append = true;
        pos += 3;
    } else if (pos < s.size() && s[pos] == '[') {
        if (form == FieldForm::Plain)
            return fmt::format("\"{}\" cannot take an index", out.name);
        size_t close = s.find(']', pos);
        size_t index = 0;
        if (close == std::string_view::npos ||
            !parse_index(s.substr(pos + 1, close - pos - 1), index))
            return fmt::format("\"{}\" needs an index written [I] with a whole number I",
                               s.substr(start));
        out.index = index;
        pos = close + 1;
    }
    while (form == FieldForm::Full && pos < s.size() && s[pos] == '.') {
        ++pos;
        std::string member = read_ident(s, pos);
        if (member.empty())
            return fmt::format("\"{}\" needs a member name after the dot", s.substr(start));
        out.members.push_back(std::move(member));
    }
    return {};
}

// From `pos` on, the text must be empty or a run of /name and /#index steps: `/B/#2` gives the
// name B, then index 2. Names run to the next slash and may hold any other character, except that
// a leading # means an index.
std::string parse_steps(std::string_view s, size_t pos, std::vector<ObjectName::Step>& steps) {
    while (pos < s.size()) {
        if (s[pos] != '/')
            return fmt::format("unexpected \"{}\" in \"{}\"", s.substr(pos), s);
        ++pos;
        size_t end = std::min(s.find('/', pos), s.size());
        std::string_view part = s.substr(pos, end - pos);
        // Catches `//` and a trailing slash. The refusal matters beyond syntax, because
        // resolve_object takes a step with an empty name as an index.
        if (part.empty())
            return fmt::format("\"{}\" has an empty object name", s);
        ObjectName::Step step;
        if (part.front() == '#') {
            if (!parse_index(part.substr(1), step.index))
                return fmt::format("\"/{}\" in \"{}\" is not a child index: write /#0, /#1, ...",
                                   part, s);
        } else {
            step.name = std::string(part);
        }
        steps.push_back(std::move(step));
        pos = end;
    }
    return {};
}

// The first character picks the base, and parse_steps handles the rest. `/A/B` is root A with step
// B; `@Probe.next/B` starts from the object that field `next` of Probe refers to; a bare `A/B` is
// taken only with `allow_named`.
std::string parse_object_text(std::string_view s, bool allow_named, ObjectName& out) {
    out = ObjectName{};
    out.text = std::string(s);
    if (s.empty())
        return "an object is missing";
    size_t pos = 0;
    if (s.front() == '/') {
        size_t end = std::min(s.find('/', 1), s.size());
        out.base = ObjectName::Base::Root;
        out.name = std::string(s.substr(1, end - 1));
        if (out.name.empty())
            return fmt::format("\"{}\" has an empty object name", s);
        if (out.name.front() == '#') {
            // Roots that share a name (copies made at run time) are told apart by number.
            out.base = ObjectName::Base::RootAt;
            if (!parse_index(std::string_view(out.name).substr(1), out.index))
                return fmt::format("\"/{}\" in \"{}\" is not a root index: write /#0, /#1, ...",
                                   out.name, s);
            out.name.clear();
        }
        pos = end;
    } else if (s.front() == '@') {
        pos = 1;
        std::string error = parse_target_at(s, pos, out.target);
        if (!error.empty())
            return error;
        out.base = ObjectName::Base::Carrier;
        if (pos < s.size() && s[pos] == '.') {
            ++pos;
            // Indexed, so one element of a list field can be the reference, but a dot after it is
            // left over and parse_steps then refuses it.
            error = parse_field_at(s, pos, FieldForm::Indexed, out.field);
            if (!error.empty())
                return error;
            out.base = ObjectName::Base::Referenced;
        }
    } else if (allow_named) {
        size_t end = std::min(s.find('/'), s.size());
        out.base = ObjectName::Base::Named;
        out.name = std::string(s.substr(0, end));
        pos = end;
    } else {
        return fmt::format("\"{}\" is not an object: write /Root/Child, @Type or @Type.field", s);
    }
    return parse_steps(s, pos, out.steps);
}

std::string path_of(const GameObject& object) {
    return object.path();
}

// Visits the object before its children and goes on below a match, so same-named objects nested in
// one another are both found and count as ambiguous.
void collect_named(const GameObject& object, std::string_view name, std::vector<GameObject*>& out) {
    if (object.name() == name)
        out.push_back(const_cast<GameObject*>(&object));
    for (GameObject* child : object.children())
        collect_named(*child, name, out);
}

}  // namespace

std::string FieldName::text() const {
    std::string out = name;
    if (index)
        out += fmt::format("[{}]", *index);
    if (append)
        out += "[+]";
    for (const std::string& member : members)
        out += "." + member;
    return out;
}

std::string parse_object(std::string_view text, ObjectName& out) {
    return parse_object_text(text, false, out);
}

std::string parse_target(std::string_view text, TargetName& out) {
    size_t pos = 0;
    std::string error = parse_target_at(text, pos, out);
    if (error.empty() && pos != text.size())
        error = fmt::format("unexpected \"{}\" after the type in \"{}\"", text.substr(pos), text);
    return error;
}

// For `Probe(/A).hits[+].x` the target takes `Probe(/A)` and the member takes what follows the
// dot. A method name is parsed as Plain, so an index, [+] or further member after it is an error.
std::string parse_member(std::string_view text, bool is_field, TargetName& target,
                         FieldName& member) {
    size_t pos = 0;
    std::string error = parse_target_at(text, pos, target);
    if (!error.empty())
        return error;
    if (pos >= text.size() || text[pos] != '.')
        return fmt::format("\"{}\" needs a member: write {}.NAME", text, target.text);
    ++pos;
    error = parse_field_at(text, pos, is_field ? FieldForm::Full : FieldForm::Plain, member);
    if (error.empty() && pos != text.size())
        error = fmt::format("unexpected \"{}\" in \"{}\"", text.substr(pos), text);
    return error;
}

std::string parse_type_field(std::string_view text, std::string& type, FieldName& field) {
    size_t pos = 0;
    type = read_ident(text, pos);
    if (type.empty() || pos >= text.size() || text[pos] != '.')
        return fmt::format("\"{}\" is not TYPE.FIELD", text);
    ++pos;
    std::string error = parse_field_at(text, pos, FieldForm::Indexed, field);
    if (error.empty() && pos != text.size())
        error = fmt::format("unexpected \"{}\" in \"{}\"", text.substr(pos), text);
    return error;
}

// Lists the types and fields a name mentions, outer ones first, without needing a scene.
// `Probe(@Gate.next)` gives Probe, Gate, then Gate with `next`; a null field marks a mention of
// the type alone.
void collect_names(const TargetName& target, std::vector<NamedField>& out) {
    out.push_back({target.type, nullptr});
    if (target.object)
        collect_names(*target.object, out);
}

void collect_names(const ObjectName& object, std::vector<NamedField>& out) {
    if (object.base == ObjectName::Base::Carrier || object.base == ObjectName::Base::Referenced)
        collect_names(object.target, out);
    // The pointer leads into `object`, so the list must not outlive the parsed name.
    if (object.base == ObjectName::Base::Referenced)
        out.push_back({object.target.type, &object.field});
}

const TypeInfo* find_type(std::string_view name, std::string& error) {
    const TypeInfo* type = TypeRegistry::global().find(name);
    if (!type)
        error = fmt::format("unknown behaviour type \"{}\"", name);
    return type;
}

// Returns a component only when exactly one fits. `absent` may be null; when given, it ends up
// true only if something named was not there, and false for an unknown type or several matches.
Component* resolve_target(Engine& engine, const TargetName& target, std::string& error,
                          bool* absent) {
    bool ignored = false;
    bool& missing = absent ? *absent : ignored;
    missing = false;
    const TypeInfo* type = find_type(target.type, error);
    if (!type)
        return nullptr;
    std::vector<Component*> found;
    if (target.object) {
        GameObject* object = resolve_object(engine, *target.object, error, absent);
        if (!object)
            return nullptr;
        // is_a also accepts types derived from the named one, so two different components can both
        // match a shared base and make the name ambiguous.
        for (const auto& c : object->components())
            if (c->type().is_a(*type))
                found.push_back(c.get());
        if (found.empty()) {
            missing = true;
            error = fmt::format("{} has no {}", path_of(*object), target.type);
            return nullptr;
        }
        if (found.size() > 1) {
            error =
                fmt::format("{} has {} {} components", path_of(*object), found.size(), target.type);
            return nullptr;
        }
        return found.front();
    }
    // Instances on inactive objects count: a script checks them as much as live ones.
    found = engine.world().find_components(*type, true);
    if (found.empty()) {
        missing = true;
        error = fmt::format("there is no {} in the scene", target.type);
        return nullptr;
    }
    if (found.size() > 1) {
        std::string where;
        for (size_t i = 0; i < found.size() && i < 4; ++i)
            where += (i ? ", " : "") + path_of(found[i]->game_object());
        if (found.size() > 4)
            where += ", ...";
        error = fmt::format("there are {} {} instances ({}): write {}(OBJECT) to pick one",
                            found.size(), target.type, where, target.type);
        return nullptr;
    }
    return found.front();
}

// The base gives a starting object, and the steps then go down one child at a time. As in
// resolve_target, each stage needs a single match, and a null result comes with `error` set.
GameObject* resolve_object(Engine& engine, const ObjectName& ref, std::string& error,
                           bool* absent) {
    bool ignored = false;
    bool& missing = absent ? *absent : ignored;
    missing = false;
    World& world = engine.world();
    GameObject* object = nullptr;
    switch (ref.base) {
        case ObjectName::Base::Root: {
            std::vector<GameObject*> found;
            for (GameObject* root : world.roots())
                if (root->name() == ref.name)
                    found.push_back(root);
            if (found.size() != 1) {
                missing = found.empty();
                error =
                    found.empty()
                        ? fmt::format("there is no root object named \"{}\"", ref.name)
                        : fmt::format("{} root objects are named \"{}\"", found.size(), ref.name);
                return nullptr;
            }
            object = found.front();
            break;
        }
        case ObjectName::Base::RootAt: {
            // The index follows the order of world.roots(), so it names the same object only as
            // long as that order holds.
            const auto& roots = world.roots();
            if (ref.index >= roots.size()) {
                missing = true;
                error =
                    fmt::format("there are {} root objects, so no /#{}", roots.size(), ref.index);
                return nullptr;
            }
            object = roots[ref.index];
            break;
        }
        case ObjectName::Base::Named: {
            std::vector<GameObject*> found;
            for (GameObject* root : world.roots())
                collect_named(*root, ref.name, found);
            if (found.size() != 1) {
                missing = found.empty();
                error = found.empty() ? fmt::format("there is no object named \"{}\"", ref.name)
                                      : fmt::format("{} objects are named \"{}\": give a path",
                                                    found.size(), ref.name);
                return nullptr;
            }
            object = found.front();
            break;
        }
        case ObjectName::Base::Carrier: {
            Component* c = resolve_target(engine, ref.target, error, absent);
            if (!c)
                return nullptr;
            object = &c->game_object();
            break;
        }
        case ObjectName::Base::Referenced: {
            Component* c = resolve_target(engine, ref.target, error, absent);
            if (!c)
                return nullptr;
            const std::string what = ref.target.text + "." + ref.field.text();
            // Looks in the instance's own type, which may be derived from the one named, so the
            // lookup is not limited to the named type.
            const FieldInfo* field = c->type().find_field(ref.field.name);
            if (!field) {
                error = fmt::format("{} has no field \"{}\"", c->type().name(), ref.field.name);
                return nullptr;
            }
            Value value = field->get(c);
            if (ref.field.index) {
                if (!value.is<ValueList>()) {
                    error = fmt::format("{} is not a list", ref.field.name);
                    return nullptr;
                }
                const auto& list = value.as<ValueList>();
                if (*ref.field.index >= list.size()) {
                    error = fmt::format("{} has {} elements", ref.field.name, list.size());
                    return nullptr;
                }
                // The list lives inside `value`, so the element is copied out before the
                // assignment replaces the storage it sits in.
                Value element = list[*ref.field.index];
                value = std::move(element);
            }
            // None passes this test so that an empty reference is reported below as absent, not as
            // a wrong kind of value.
            if (!value.is<Handle>() && !value.is_none()) {
                error = fmt::format("{} holds {}, not a reference", what, describe(value));
                return nullptr;
            }
            SceneEntity* entity =
                value.is_none() ? nullptr : engine.entities().resolve(value.as<Handle>());
            // An empty reference and one whose entity no longer resolves end up here alike, and
            // both count as absent.
            if (!entity) {
                missing = true;
                error = fmt::format("{} refers to nothing", what);
                return nullptr;
            }
            object = entity->component_type() ? &static_cast<Component*>(entity)->game_object()
                                              : static_cast<GameObject*>(entity);
            break;
        }
    }
    for (const ObjectName::Step& step : ref.steps) {
        GameObject* next = nullptr;
        if (step.name.empty()) {
            next = object->child(step.index);
            if (!next) {
                missing = true;
                error = fmt::format("{} has {} children, so no /#{}", path_of(*object),
                                    object->child_count(), step.index);
                return nullptr;
            }
        } else {
            // The loop goes on after a match because the count decides: 0 is absent, 1 is used,
            // and more is an error that leaves `absent` false. `next` keeps the first match and
            // matters only when it is the sole one.
            size_t count = 0;
            for (GameObject* child : object->children()) {
                if (child->name() != step.name)
                    continue;
                if (!next)
                    next = child;
                ++count;
            }
            if (count != 1) {
                missing = count == 0;
                error =
                    count == 0
                        ? fmt::format("{} has no child named \"{}\"", path_of(*object), step.name)
                        : fmt::format("{} has {} children named \"{}\": pick one with /#I",
                                      path_of(*object), count, step.name);
                return nullptr;
            }
        }
        object = next;
    }
    return object;
}

}  // namespace vexo::scenario
