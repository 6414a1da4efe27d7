#include "app/scenario/commands.h"

#include <fmt/format.h>

#include <algorithm>
#include <cassert>
#include <climits>
#include <cmath>

#include "app/scenario/field_access.h"
#include "app/scenario/runner.h"
#include "platform/analytics/analytics.h"
#include "platform/engine/engine.h"
#include "platform/engine/key_value_store.h"
#include "ads/mediation/analytics_switch.h"
#include "platform/render/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace vexo::scenario {

namespace {

// ---- Helpers ---------------------------------------------------------------------------------

constexpr float kPositionTolerance = 1e-3f;

GameObject* object_arg(Runner& run, const Command& c, size_t i, std::string& error) {
    return resolve_object(run.engine(), c.arg<ObjectName>(i), error);
}

// The component a TARGET.MEMBER argument names. Handlers look its members up on the
// instance's own type, which may be derived from the type the script names.
Component* target_arg(Runner& run, const Command& c, size_t i, std::string& error) {
    return resolve_target(run.engine(), c.arg<MemberArg>(i).target, error);
}

const FieldInfo* field_of(const Component& owner, const FieldName& member, std::string& error) {
    const FieldInfo* field = owner.type().find_field(member.name);
    if (!field)
        error = fmt::format("{} has no field \"{}\"", owner.type().name(), member.name);
    return field;
}

// A UI part of OBJECT: its own, or else the one below it (a button's label is usually a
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

std::string show_lines(const std::vector<std::string>& lines, size_t from) {
    constexpr size_t kShown = 12;
    if (from >= lines.size())
        return "nothing was written since the previous match";
    std::string out = fmt::format("{} lines since the previous match:", lines.size() - from);
    size_t first = from;
    if (lines.size() - from > kShown) {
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
    return lines.size();
}

Outcome expect_line(const std::vector<std::string>& lines, size_t& start,
                    const LinePattern& pattern) {
    size_t found = find_line(lines, start, pattern);
    if (found == lines.size())
        return Outcome::failed("found no such line; " + show_lines(lines, start));
    start = found + 1;
    return Outcome::ok();
}

// ---- Scenes, time and saved keys -------------------------------------------------------------

Outcome cmd_scene(Runner& run, const Command& c) {
    std::string error = run.load_scene(c.arg<SceneArg>(0));
    return error.empty() ? Outcome::ok() : Outcome::error(error);
}

Outcome cmd_override(Runner& run, const Command& c) {
    const auto& field = c.arg<TypeFieldArg>(0);
    if (!run.environment().add_override)
        return Outcome::error("this run has no scene data to override");
    run.environment().add_override(field.type, field.field.text(), c.arg<ValueArg>(1).value);
    return Outcome::ok();
}

Outcome cmd_frames(Runner& run, const Command& c) {
    run.advance_frames(uint64_t(c.arg<int64_t>(0)));
    return Outcome::ok();
}

Outcome cmd_wait(Runner& run, const Command& c) {
    run.advance_frames(run.frames_for_seconds(c.arg<double>(0)));
    return Outcome::ok();
}

Outcome cmd_timescale(Runner& run, const Command& c) {
    run.engine().clock().set_time_scale(float(c.arg<double>(0)));
    return Outcome::ok();
}

Outcome cmd_int(Runner& run, const Command& c) {
    run.engine().store().set_int(c.arg<std::string>(0), int32_t(c.arg<int64_t>(1)));
    return Outcome::ok();
}

Outcome cmd_text(Runner& run, const Command& c) {
    run.engine().store().set_string(c.arg<std::string>(0), c.arg<std::string>(1));
    return Outcome::ok();
}

// ---- The device and input --------------------------------------------------------------------

Outcome cmd_network(Runner& run, const Command& c) {
    const std::string& kind = c.arg<std::string>(0);
    run.engine().device().set_reachability(kind == "none" ? NetworkReachability::NotReachable
                                           : kind == "carrier"
                                               ? NetworkReachability::ViaCarrierDataNetwork
                                               : NetworkReachability::ViaLocalAreaNetwork);
    return Outcome::ok();
}

Outcome cmd_memory(Runner& run, const Command& c) {
    int64_t mb = c.arg<int64_t>(0);
    if (mb > INT_MAX)
        return Outcome::error(fmt::format("{} MB is more than a device reports", mb));
    run.engine().device().set_memory_mb(int(mb));
    return Outcome::ok();
}

Outcome cmd_touch(Runner& run, const Command& c) {
    run.engine().input().set_touch_count(int(std::min<int64_t>(c.arg<int64_t>(0), INT_MAX)));
    return Outcome::ok();
}

Outcome cmd_click(Runner& run, const Command&) {
    run.engine().input().press_primary_button();
    return Outcome::ok();
}

Outcome cmd_axis(Runner& run, const Command& c) {
    run.engine().input().set_axis(c.arg<std::string>(0), float(c.arg<double>(1)));
    return Outcome::ok();
}

Outcome cmd_app(Runner& run, const Command& c) {
    const std::string& event = c.arg<std::string>(0);
    if (event == "pause" || event == "resume")
        run.engine().set_application_paused(event == "pause");
    else
        run.engine().set_application_focus(event == "focus");
    return Outcome::ok();
}

// ---- Behaviours and objects ------------------------------------------------------------------

Outcome cmd_call(Runner& run, const Command& c) {
    std::string error;
    Component* target = target_arg(run, c, 0, error);
    if (!target)
        return Outcome::error(error);
    const std::string& name = c.arg<MemberArg>(0).member.name;
    const MethodInfo* method = target->type().find_method(name);
    if (!method)
        return Outcome::error(fmt::format("{} has no method \"{}\"", target->type().name(), name));
    Value argument = c.has(1) ? c.arg<ValueArg>(1).value : Value();
    if (std::string bad = check_argument(*method, argument); !bad.empty())
        return Outcome::error(bad);
    method->call(*target, argument);
    return Outcome::ok();
}

Outcome cmd_press(Runner& run, const Command& c) {
    std::string error;
    GameObject* object = object_arg(run, c, 0, error);
    if (!object)
        return Outcome::error(error);
    auto* button = object->get_component<Button>();
    if (!button)
        return Outcome::error(fmt::format("{} has no Button", object->path()));
    // A click that does not go through (not interactable, inactive) is what the player
    // would get too; scripts check its effects, not the click.
    button->click();
    return Outcome::ok();
}

Outcome cmd_set(Runner& run, const Command& c) {
    std::string error;
    Component* target = target_arg(run, c, 0, error);
    if (!target)
        return Outcome::error(error);
    const FieldName& member = c.arg<MemberArg>(0).member;
    const FieldInfo* field = field_of(*target, member, error);
    if (!field)
        return Outcome::error(error);
    error = write_member(run.engine(), *target, *field, member, c.arg<ValueArg>(1));
    return error.empty() ? Outcome::ok() : Outcome::error(error);
}

Outcome set_active(Runner& run, const Command& c, bool active) {
    std::string error;
    GameObject* object = object_arg(run, c, 0, error);
    if (!object)
        return Outcome::error(error);
    object->set_active(active);
    return Outcome::ok();
}
Outcome cmd_activate(Runner& run, const Command& c) {
    return set_active(run, c, true);
}
Outcome cmd_deactivate(Runner& run, const Command& c) {
    return set_active(run, c, false);
}

Outcome cmd_move(Runner& run, const Command& c) {
    std::string error;
    GameObject* object = object_arg(run, c, 0, error);
    if (!object)
        return Outcome::error(error);
    object->set_position(
        Vec3(float(c.arg<double>(1)), float(c.arg<double>(2)), float(c.arg<double>(3))));
    return Outcome::ok();
}

Outcome cmd_contact(Runner& run, const Command& c) {
    std::string error;
    GameObject* a = object_arg(run, c, 0, error);
    if (!a)
        return Outcome::error(error);
    GameObject* b = object_arg(run, c, 1, error);
    if (!b)
        return Outcome::error(error);
    const Handle b_handle = b->handle();
    Contact to_a;
    to_a.other = Ref<GameObject>(b);
    Contact to_b;
    to_b.other = Ref<GameObject>(a);
    World& world = run.engine().world();
    EntityTable& entities = run.engine().entities();
    world.dispatch_collision(*a, to_a);
    // The first side's hooks may have destroyed the other side outright.
    if (auto* other = static_cast<GameObject*>(entities.resolve(b_handle)))
        world.dispatch_collision(*other, to_b);
    return Outcome::ok();
}

Outcome cmd_enter(Runner& run, const Command& c) {
    std::string error;
    GameObject* trigger = object_arg(run, c, 0, error);
    if (!trigger)
        return Outcome::error(error);
    GameObject* object = object_arg(run, c, 1, error);
    if (!object)
        return Outcome::error(error);
    Contact contact;
    contact.other = Ref<GameObject>(object);
    run.engine().world().dispatch_trigger(*trigger, contact);
    return Outcome::ok();
}

// ---- Expectations ----------------------------------------------------------------------------

Outcome expect_active(Runner& run, const Command& c, bool want) {
    std::string error;
    GameObject* object = object_arg(run, c, 0, error);
    if (!object)
        return Outcome::error(error);
    if (object->active_in_hierarchy() == want)
        return Outcome::ok();
    if (want && object->active_self()) {
        const GameObject* off = object->parent();
        while (off && off->active_self())
            off = off->parent();
        return Outcome::failed(off ? fmt::format("found it inactive: {} is inactive", off->path())
                                   : std::string("found it inactive"));
    }
    return Outcome::failed(want ? "found it inactive" : "found it active");
}
Outcome cmd_expect_active(Runner& run, const Command& c) {
    return expect_active(run, c, true);
}
Outcome cmd_expect_inactive(Runner& run, const Command& c) {
    return expect_active(run, c, false);
}

Outcome cmd_expect_scene(Runner& run, const Command& c) {
    const auto& want = c.arg<SceneArg>(0);
    const SceneManager& scenes = run.engine().scenes();
    const bool same = want.index ? scenes.active_build_index() == int(*want.index)
                                 : scenes.active_scene_name() == want.name;
    if (same)
        return Outcome::ok();
    if (scenes.active_scene_name().empty())
        return Outcome::failed("found no scene loaded");
    return Outcome::failed(fmt::format("found {} (build index {})", scenes.active_scene_name(),
                                       scenes.active_build_index()));
}

Outcome cmd_expect_timescale(Runner& run, const Command& c) {
    const float scale = run.engine().clock().time_scale();
    if (std::fabs(scale - c.arg<double>(0)) <= kFloatTolerance)
        return Outcome::ok();
    return Outcome::failed(fmt::format("found {}", scale));
}

// The saved value of `key`, or null when there is none.
const StoredValue* find_saved(const std::vector<StoredValue>& entries, const std::string& key) {
    for (const StoredValue& e : entries)
        if (e.key == key)
            return &e;
    return nullptr;
}

Outcome cmd_expect_int(Runner& run, const Command& c) {
    const std::string& key = c.arg<std::string>(0);
    const auto entries = run.engine().store().entries();
    const StoredValue* saved = find_saved(entries, key);
    if (!saved)
        return Outcome::failed(fmt::format("found no saved key \"{}\"", key));
    if (const auto* text = std::get_if<std::string>(&saved->value))
        return Outcome::failed(fmt::format("found the text \"{}\"", *text));
    const int32_t value = std::get<int32_t>(saved->value);
    if (value == c.arg<int64_t>(1))
        return Outcome::ok();
    return Outcome::failed(fmt::format("found {}", value));
}

Outcome cmd_expect_text(Runner& run, const Command& c) {
    const std::string& key = c.arg<std::string>(0);
    const auto entries = run.engine().store().entries();
    const StoredValue* saved = find_saved(entries, key);
    if (!saved)
        return Outcome::failed(fmt::format("found no saved key \"{}\"", key));
    if (const auto* number = std::get_if<int32_t>(&saved->value))
        return Outcome::failed(fmt::format("found the integer {}", *number));
    const std::string& value = std::get<std::string>(saved->value);
    if (value == c.arg<std::string>(1))
        return Outcome::ok();
    return Outcome::failed(fmt::format("found \"{}\"", value));
}

Outcome cmd_expect_field(Runner& run, const Command& c) {
    std::string error;
    Component* target = target_arg(run, c, 0, error);
    if (!target)
        return Outcome::error(error);
    const FieldName& member = c.arg<MemberArg>(0).member;
    const FieldInfo* field = field_of(*target, member, error);
    if (!field)
        return Outcome::error(error);
    Comparison result = compare_member(run.engine(), *target, *field, member, c.arg<ValueArg>(1));
    if (!result.error.empty())
        return Outcome::error(result.error);
    return result.equal ? Outcome::ok() : Outcome::failed("found " + result.found);
}

Outcome cmd_expect_label(Runner& run, const Command& c) {
    std::string error;
    GameObject* object = object_arg(run, c, 0, error);
    if (!object)
        return Outcome::error(error);
    Text* text = ui_part<Text>(*object, error);
    if (!text)
        return Outcome::error(error);
    if (text->text == c.arg<std::string>(1))
        return Outcome::ok();
    return Outcome::failed(fmt::format("found \"{}\"", text->text));
}

Outcome cmd_expect_fill(Runner& run, const Command& c) {
    std::string error;
    GameObject* object = object_arg(run, c, 0, error);
    if (!object)
        return Outcome::error(error);
    Image* image = ui_part<Image>(*object, error);
    if (!image)
        return Outcome::error(error);
    const float fill = image->fill_amount;
    if (std::fabs(fill - c.arg<double>(1)) <= kFloatTolerance)
        return Outcome::ok();
    return Outcome::failed(fmt::format("found {}", fill));
}

Outcome cmd_expect_log(Runner& run, const Command& c) {
    return expect_line(run.log_lines(), run.log_start, c.arg<LinePattern>(0));
}

Outcome cmd_expect_nolog(Runner& run, const Command& c) {
    const auto& lines = run.log_lines();
    size_t found = find_line(lines, run.log_start, c.arg<LinePattern>(0));
    if (found == lines.size())
        return Outcome::ok();
    return Outcome::failed(fmt::format("found it as log line {}: {}", found + 1, lines[found]));
}

Outcome cmd_expect_analytics(Runner& run, const Command& c) {
    const Analytics* analytics = run.environment().analytics;
    if (!analytics)
        return Outcome::failed("no analytics SDK in this build");
    std::vector<std::string> names;
    for (const Analytics::Event& event : analytics->events())
        names.push_back(event.name);
    return expect_line(names, run.analytics_start, c.arg<LinePattern>(0));
}

Outcome cmd_analytics(Runner&, const Command& c) {
    AdmobAdsManagerFlags::Check_Firebase = c.arg<std::string>(0) == "on";
    return Outcome::ok();
}

Outcome cmd_expect_position(Runner& run, const Command& c) {
    std::string error;
    GameObject* object = object_arg(run, c, 0, error);
    if (!object)
        return Outcome::error(error);
    const Vec3 want(float(c.arg<double>(1)), float(c.arg<double>(2)), float(c.arg<double>(3)));
    const Vec3 at = object->position();
    if (distance(at, want) <= kPositionTolerance)
        return Outcome::ok();
    return Outcome::failed(fmt::format("found ({}, {}, {})", at.x, at.y, at.z));
}

Outcome cmd_expect_layer(Runner& run, const Command& c) {
    std::string error;
    GameObject* object = object_arg(run, c, 0, error);
    if (!object)
        return Outcome::error(error);
    const auto& names = run.engine().world().layer_names();
    const int layer = object->layer();
    const std::string found =
        layer >= 0 && size_t(layer) < names.size() ? names[size_t(layer)] : std::to_string(layer);
    if (found == c.arg<std::string>(1))
        return Outcome::ok();
    return Outcome::failed(fmt::format("found {}", found));
}

Outcome cmd_expect_animation(Runner& run, const Command& c) {
    std::string error;
    GameObject* object = object_arg(run, c, 0, error);
    if (!object)
        return Outcome::error(error);
    Animator* animator = ui_part<Animator>(*object, error);
    if (!animator)
        return Outcome::error(error);
    if (animator->current_state() == c.arg<std::string>(1))
        return Outcome::ok();
    return Outcome::failed(fmt::format("found \"{}\"", animator->current_state()));
}

// ---- The table -------------------------------------------------------------------------------

// The placeholders a pattern may use. Words in quotes must be written quoted in scripts.
struct Placeholder {
    std::string_view word;
    ArgKind kind;
};
constexpr Placeholder kPlaceholders[] = {
    {"SCENE", ArgKind::Scene},
    {"N", ArgKind::Count},
    {"MB", ArgKind::Count},
    {"INT", ArgKind::Int},
    {"X", ArgKind::Number},
    {"Y", ArgKind::Number},
    {"Z", ArgKind::Number},
    {"NUMBER", ArgKind::Number},
    {"SECONDS", ArgKind::Amount},
    {"SCALE", ArgKind::Amount},
    {"KEY", ArgKind::Word},
    {"NAME", ArgKind::Word},
    {"\"VALUE\"", ArgKind::Text},
    {"\"TEXT\"", ArgKind::Text},
    {"VALUE", ArgKind::Value},
    {"OBJECT", ArgKind::Object},
    {"OTHER", ArgKind::Object},
    {"TRIGGER", ArgKind::Object},
    {"TARGET.FIELD", ArgKind::Field},
    {"TARGET.METHOD", ArgKind::Method},
    {"TYPE.FIELD", ArgKind::TypeField},
    {"\"LINE\"", ArgKind::Pattern},
    {"\"EVENT\"", ArgKind::Pattern},
};

struct Entry {
    const char* name;
    const char* pattern;
    Handler handler;
};

// Adding a command: write its handler above and add a line here (docs/scenarios.md).
constexpr Entry kCommands[] = {
    {"scene", "SCENE", cmd_scene},
    {"override", "TYPE.FIELD VALUE", cmd_override},
    {"frames", "N", cmd_frames},
    {"wait", "SECONDS", cmd_wait},
    {"timescale", "SCALE", cmd_timescale},
    {"int", "KEY INT", cmd_int},
    {"text", "KEY \"VALUE\"", cmd_text},
    {"network", "none|carrier|local", cmd_network},
    {"memory", "MB", cmd_memory},
    {"call", "TARGET.METHOD [VALUE]", cmd_call},
    {"press", "OBJECT", cmd_press},
    {"set", "TARGET.FIELD VALUE", cmd_set},
    {"activate", "OBJECT", cmd_activate},
    {"deactivate", "OBJECT", cmd_deactivate},
    {"move", "OBJECT X Y Z", cmd_move},
    {"contact", "OBJECT OTHER", cmd_contact},
    {"enter", "TRIGGER OBJECT", cmd_enter},
    {"touch", "N", cmd_touch},
    {"click", "", cmd_click},
    {"axis", "NAME NUMBER", cmd_axis},
    {"app", "pause|resume|focus|unfocus", cmd_app},
    {"analytics", "on|off", cmd_analytics},
    {"expect active", "OBJECT", cmd_expect_active},
    {"expect inactive", "OBJECT", cmd_expect_inactive},
    {"expect scene", "SCENE", cmd_expect_scene},
    {"expect timescale", "X", cmd_expect_timescale},
    {"expect int", "KEY INT", cmd_expect_int},
    {"expect text", "KEY \"VALUE\"", cmd_expect_text},
    {"expect field", "TARGET.FIELD VALUE", cmd_expect_field},
    {"expect label", "OBJECT \"TEXT\"", cmd_expect_label},
    {"expect fill", "OBJECT X", cmd_expect_fill},
    {"expect position", "OBJECT X Y Z", cmd_expect_position},
    {"expect layer", "OBJECT NAME", cmd_expect_layer},
    {"expect animation", "OBJECT \"TEXT\"", cmd_expect_animation},
    {"expect log", "\"LINE\"", cmd_expect_log},
    {"expect nolog", "\"LINE\"", cmd_expect_nolog},
    {"expect analytics", "\"EVENT\"", cmd_expect_analytics},
};

std::vector<CommandInfo> build_table() {
    std::vector<CommandInfo> table;
    for (const Entry& e : kCommands) {
        CommandInfo info{e.name, e.pattern, e.handler, {}};
        [[maybe_unused]] std::string error = parse_pattern(info.pattern, info.slots);
        assert(error.empty() && "a command's pattern uses an unknown placeholder");
        table.push_back(std::move(info));
    }
    return table;
}

}  // namespace

std::string parse_pattern(std::string_view pattern, std::vector<ArgSlot>& out) {
    out.clear();
    while (!pattern.empty()) {
        size_t space = pattern.find(' ');
        std::string_view word = pattern.substr(0, space);
        pattern.remove_prefix(space == std::string_view::npos ? pattern.size() : space + 1);
        if (word.empty())
            return "a pattern has a double space";
        if (!out.empty() && out.back().optional)
            return "only the last argument may be optional";
        ArgSlot slot;
        if (word.size() > 2 && word.front() == '[' && word.back() == ']') {
            slot.optional = true;
            word = word.substr(1, word.size() - 2);
        }
        slot.placeholder = std::string(word);
        if (word.find('|') != std::string_view::npos) {
            slot.kind = ArgKind::Choice;
            while (true) {
                size_t bar = word.find('|');
                if (bar == 0 || bar + 1 == word.size())
                    return "a choice has an empty option";
                slot.choices.emplace_back(word.substr(0, bar));
                if (bar == std::string_view::npos)
                    break;
                word.remove_prefix(bar + 1);
            }
        } else {
            const auto* found = std::find_if(std::begin(kPlaceholders), std::end(kPlaceholders),
                                             [&](const Placeholder& p) { return p.word == word; });
            if (found == std::end(kPlaceholders))
                return fmt::format("unknown placeholder \"{}\"", word);
            slot.kind = found->kind;
        }
        out.push_back(std::move(slot));
    }
    return {};
}

const std::vector<CommandInfo>& command_table() {
    static const std::vector<CommandInfo> table = build_table();
    return table;
}

const CommandInfo* find_command(std::string_view name) {
    for (const CommandInfo& info : command_table())
        if (info.name == name)
            return &info;
    return nullptr;
}

}  // namespace vexo::scenario
