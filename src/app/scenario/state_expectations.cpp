// Expectations on the state of the game: its objects and components, the scene, the save,
// fields, the UI, the debug log, the analytics events and what the game asked of the device.
// (The ad managers' expectations stay with the ad network's commands in commands.cpp.)

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "app/scenario/command_handlers.h"
#include "app/scenario/command_helpers.h"
#include "app/scenario/field_access.h"
#include "app/scenario/runner.h"
#include "platform/analytics/analytics.h"
#include "platform/engine/engine.h"
#include "platform/engine/key_value_store.h"
#include "platform/render/animator.h"
#include "platform/render/audio_source.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace vexo::scenario {

namespace {

// Compared with the distance between two turned axes; for axes of length 1 it allows a turn of
// about 0.057 degrees.
constexpr float kDirectionTolerance = 1e-3f;
// A straight-line distance, not a bound on each axis: being off by 0.0008 on two axes gives about
// 0.00113 and fails.
constexpr float kPositionTolerance = 1e-3f;

// For commands whose argument is a bare target. Argument `i` must hold a TargetName, or std::get
// throws; a TARGET.FIELD argument holds a MemberArg and goes through target_arg instead.
Component* plain_target_arg(Runner& run, const Command& c, size_t i, std::string& error) {
    return resolve_target(run.engine(), c.arg<TargetName>(i), error);
}

// Sets the pattern the checks here follow: Outcome::error when the question cannot be asked, as
// when the target does not resolve, and Outcome::failed when it was asked and the answer differs,
// with what was found.
Outcome expect_enabled(Runner& run, const Command& c, bool want) {
    std::string error;
    Component* target = plain_target_arg(run, c, 0, error);
    if (!target)
        return Outcome::error(error);
    if (target->enabled() == want)
        return Outcome::ok();
    return Outcome::failed(fmt::format("found {} on {} {}", target->type().name(),
                                       target->game_object().path(),
                                       target->enabled() ? "enabled" : "disabled"));
}

// Looks at the object's own flag alone, so an object whose flag is on passes as self-active even
// when a parent is inactive. expect_active asks about the whole chain.
Outcome expect_self_active(Runner& run, const Command& c, bool want) {
    std::string error;
    GameObject* object = object_arg(run, c, 0, error);
    if (!object)
        return Outcome::error(error);
    if (object->active_self() == want)
        return Outcome::ok();
    return Outcome::failed(object->active_self() ? "found its own flag on"
                                                 : "found its own flag off");
}

// Every object of the scene whose name matches, at any depth, active or not.
void collect_matching(const GameObject& object, const LinePattern& pattern, bool active_only,
                      std::vector<const GameObject*>& out) {
    if (pattern.matches(object.name()) && (!active_only || object.active_in_hierarchy()))
        out.push_back(&object);
    // Goes down whether or not this object matched, since a match may sit under a parent that does
    // not. Parents are added before their children, which sets the order of the paths in a failure
    // message.
    for (const GameObject* child : object.children())
        collect_matching(*child, pattern, active_only, out);
}

// Keeps the order of the events, so position i here is event i and run.analytics_start can be used
// as an index into the result.
std::vector<std::string> analytics_names(const Analytics& analytics) {
    std::vector<std::string> names;
    for (const Analytics::Event& event : analytics.events())
        names.push_back(event.name);
    return names;
}

// For failure messages: the two special settings are printed with their meaning, any other timeout
// as its plain number.
std::string sleep_name(int timeout) {
    if (timeout == Device::kNeverSleep)
        return "-1 (never sleep)";
    if (timeout == Device::kSystemSleepSetting)
        return "-2 (the system's setting)";
    return std::to_string(timeout);
}

Outcome expect_active(Runner& run, const Command& c, bool want) {
    std::string error;
    GameObject* object = object_arg(run, c, 0, error);
    if (!object)
        return Outcome::error(error);
    if (object->active_in_hierarchy() == want)
        return Outcome::ok();
    // The object's own flag is on, so the cause lies above it. The walk stops at the nearest
    // parent whose own flag is off: with /A off and B and C on, expecting /A/B/C to be active
    // reports /A.
    if (want && object->active_self()) {
        const GameObject* off = object->parent();
        while (off && off->active_self())
            off = off->parent();
        return Outcome::failed(off ? fmt::format("found it inactive: {} is inactive", off->path())
                                   : std::string("found it inactive"));
    }
    // Reached when the object's own flag is off, or when it is active and was expected not to be;
    // neither needs a search through the parents.
    return Outcome::failed(want ? "found it inactive" : "found it active");
}

// The saved value of `key`, or null when there is none.
const StoredValue* find_saved(const std::vector<StoredValue>& entries, const std::string& key) {
    // The result points into `entries`, so the caller has to keep that vector alive and unchanged
    // while using it.
    for (const StoredValue& e : entries)
        if (e.key == key)
            return &e;
    return nullptr;
}

Outcome expect_playing(Runner& run, const Command& c, bool want) {
    std::string error;
    GameObject* object = object_arg(run, c, 0, error);
    if (!object)
        return Outcome::error(error);
    AudioSource* source = ui_part<AudioSource>(*object, error);
    if (!source)
        return Outcome::error(error);
    if (source->is_playing() == want)
        return Outcome::ok();
    // Also tells when the source component is disabled, since that may explain why it is silent.
    return Outcome::failed(fmt::format("found \"{}\" {}{}", source->clip,
                                       source->is_playing() ? "playing" : "silent",
                                       source->enabled() ? "" : ", its source switched off"));
}

}  // namespace

// ---- Counted lines, flags, what exists, absences, the device, rotations, parameters ----------

Outcome expect_times(const std::vector<std::string>& lines, size_t& start,
                     const LinePattern& pattern, int64_t times) {
    // Every line from `start` to the end is looked at, because the count must be exact: one match
    // too many fails just like one too few, and `times` 0 passes when nothing matches.
    std::vector<size_t> found;
    for (size_t i = start; i < lines.size(); ++i)
        if (pattern.matches(lines[i]))
            found.push_back(i);
    if (int64_t(found.size()) != times)
        return Outcome::failed(
            fmt::format("found it {} times; {}", found.size(), show_lines(lines, start)));
    if (!found.empty())
        start = found.back() + 1;
    return Outcome::ok();
}

Outcome cmd_expect_enabled(Runner& run, const Command& c) {
    return expect_enabled(run, c, true);
}
Outcome cmd_expect_disabled(Runner& run, const Command& c) {
    return expect_enabled(run, c, false);
}

Outcome cmd_expect_selfactive(Runner& run, const Command& c) {
    return expect_self_active(run, c, true);
}
Outcome cmd_expect_selfinactive(Runner& run, const Command& c) {
    return expect_self_active(run, c, false);
}

Outcome cmd_expect_exists(Runner& run, const Command& c) {
    std::string error;
    // Separates a name that finds nothing, which is a failed expectation, from a name that could
    // not be resolved for another reason, which is an error.
    bool absent = false;
    if (resolve_object(run.engine(), c.arg<ObjectName>(0), error, &absent))
        return Outcome::ok();
    return absent ? Outcome::failed("found none: " + error) : Outcome::error(error);
}

// The reverse of cmd_expect_exists, but not its plain negation: only a definite absence passes,
// and any other trouble with the name stays an error. An inactive object still counts as there,
// and the message says which it is.
Outcome cmd_expect_gone(Runner& run, const Command& c) {
    std::string error;
    bool absent = false;
    if (GameObject* object = resolve_object(run.engine(), c.arg<ObjectName>(0), error, &absent))
        return Outcome::failed(fmt::format("found {} ({})", object->path(),
                                           object->active_in_hierarchy() ? "active" : "inactive"));
    return absent ? Outcome::ok() : Outcome::error(error);
}

Outcome cmd_expect_count(Runner& run, const Command& c) {
    const LinePattern& pattern = c.arg<LinePattern>(0);
    // Only the presence of this optional argument matters; its value is not read.
    const bool active_only = c.has(2);
    std::vector<const GameObject*> found;
    for (const GameObject* root : run.engine().world().roots())
        collect_matching(*root, pattern, active_only, found);
    if (int64_t(found.size()) == c.arg<int64_t>(1))
        return Outcome::ok();
    std::string where;
    // Lists at most six paths to keep the message short: with eight matches it gives the number 8,
    // the first six paths and then `...`.
    for (size_t i = 0; i < found.size() && i < 6; ++i)
        where += (i ? ", " : ": ") + found[i]->path();
    if (found.size() > 6)
        where += ", ...";
    return Outcome::failed(fmt::format("found {}{}", found.size(), where));
}

Outcome cmd_expect_nokey(Runner& run, const Command& c) {
    const std::string& key = c.arg<std::string>(0);
    for (const StoredValue& entry : run.engine().store().entries()) {
        if (entry.key != key)
            continue;
        if (const auto* number = std::get_if<int32_t>(&entry.value))
            return Outcome::failed(fmt::format("found the integer {}", *number));
        // The entry is not an integer at this point, so it holds a text; std::get would throw for
        // anything else.
        return Outcome::failed(
            fmt::format("found the text \"{}\"", std::get<std::string>(entry.value)));
    }
    return Outcome::ok();
}

Outcome cmd_expect_noanalytics(Runner& run, const Command& c) {
    const Analytics* analytics = run.environment().analytics;
    // Without analytics there are no events to look through, and the expectation fails instead of
    // passing on an empty list.
    if (!analytics)
        return Outcome::failed("no analytics SDK in this build");
    return expect_no_line(analytics_names(*analytics), run.analytics_start, c.arg<LinePattern>(0),
                          "event");
}

Outcome cmd_expect_nourl(Runner& run, const Command&) {
    const auto& urls = run.engine().device().opened_urls();
    // Addresses before run.url_start do not count. With 3 opened and a start of 2 the message
    // speaks of 1; the test also keeps the subtraction below from wrapping around.
    if (run.url_start >= urls.size())
        return Outcome::ok();
    return Outcome::failed(fmt::format("found {} opened: {}", urls.size() - run.url_start,
                                       show_lines(urls, run.url_start)));
}

Outcome cmd_expect_quit(Runner& run, const Command&) {
    if (run.engine().device().quit_requested())
        return Outcome::ok();
    return Outcome::failed("found no request to quit");
}

Outcome cmd_expect_sleep(Runner& run, const Command& c) {
    const int timeout = run.engine().device().sleep_timeout();
    if (timeout == c.arg<int64_t>(0))
        return Outcome::ok();
    return Outcome::failed("found " + sleep_name(timeout));
}

Outcome cmd_expect_rotation(Runner& run, const Command& c) {
    std::string error;
    GameObject* object = object_arg(run, c, 0, error);
    if (!object)
        return Outcome::error(error);
    const Quat want =
        Quat::euler(float(c.arg<double>(1)), float(c.arg<double>(2)), float(c.arg<double>(3)));
    // Both axes are needed: a roll about the forward axis leaves forward where it was and shows
    // only in the up axis.
    const Quat at = object->rotation();
    // Two rotations agree when they turn the forward and up axes alike: Euler angles have
    // several spellings of one rotation (0 and 360, or a flip at 90 degrees of pitch).
    const bool same =
        distance(at * Vec3::forward(), want * Vec3::forward()) <= kDirectionTolerance &&
        distance(at * Vec3::up(), want * Vec3::up()) <= kDirectionTolerance;
    if (same)
        return Outcome::ok();
    // These angles are worked out from the rotation, so they may be another spelling than the one
    // a script would use.
    const Vec3 found = at.euler_degrees();
    return Outcome::failed(fmt::format("found ({}, {}, {})", found.x, found.y, found.z));
}

Outcome cmd_expect_param(Runner& run, const Command& c) {
    std::string error;
    GameObject* object = object_arg(run, c, 0, error);
    if (!object)
        return Outcome::error(error);
    Animator* animator = ui_part<Animator>(*object, error);
    if (!animator)
        return Outcome::error(error);
    const std::string& name = c.arg<std::string>(1);
    const auto& parameters = animator->parameters;
    const auto found = std::find_if(parameters.begin(), parameters.end(),
                                    [&](const AnimatorParameter& p) { return p.name == name; });
    // A parameter the Animator lacks is an error, not a failed expectation, because there is no
    // value to compare. The message lists the names it does have.
    if (found == parameters.end()) {
        std::string names;
        for (const AnimatorParameter& p : parameters)
            names += (names.empty() ? "" : ", ") + p.name;
        return Outcome::error(
            fmt::format("the Animator on {} has no parameter \"{}\" (its "
                        "parameters: {})",
                        animator->game_object().path(), name, names.empty() ? "none" : names));
    }
    // The argument is a word, and any word other than `true` counts as false.
    if (found->value == (c.arg<std::string>(2) == "true"))
        return Outcome::ok();
    return Outcome::failed(fmt::format("found {}", found->value ? "true" : "false"));
}

// ---- Objects, the scene, the save, fields, the UI and the logs ------------------------------

Outcome cmd_expect_active(Runner& run, const Command& c) {
    return expect_active(run, c, true);
}
Outcome cmd_expect_inactive(Runner& run, const Command& c) {
    return expect_active(run, c, false);
}

Outcome cmd_expect_scene(Runner& run, const Command& c) {
    const auto& want = c.arg<SceneArg>(0);
    const SceneManager& scenes = run.engine().scenes();
    // A scene written as a build index is compared by index alone, one written as a name by name
    // alone. The optional tells them apart, so index 0 is an index like any other.
    const bool same = want.index ? scenes.active_build_index() == int(*want.index)
                                 : scenes.active_scene_name() == want.name;
    if (same)
        return Outcome::ok();
    // Looked at only after the comparison, to give a clearer message than an empty name would.
    if (scenes.active_scene_name().empty())
        return Outcome::failed("found no scene loaded");
    return Outcome::failed(fmt::format("found {} (build index {})", scenes.active_scene_name(),
                                       scenes.active_build_index()));
}

Outcome cmd_expect_timescale(Runner& run, const Command& c) {
    const float scale = run.engine().clock().time_scale();
    // The scale is a float and the script's number a double, so equality would be too strict: 0.1
    // as a float is about 0.1000000015.
    if (std::fabs(scale - c.arg<double>(0)) <= kFloatTolerance)
        return Outcome::ok();
    return Outcome::failed(fmt::format("found {}", scale));
}

Outcome cmd_expect_int(Runner& run, const Command& c) {
    const std::string& key = c.arg<std::string>(0);
    // Held in a local because `saved` points into it.
    const auto entries = run.engine().store().entries();
    const StoredValue* saved = find_saved(entries, key);
    if (!saved)
        return Outcome::failed(fmt::format("found no saved key \"{}\"", key));
    if (const auto* text = std::get_if<std::string>(&saved->value))
        return Outcome::failed(fmt::format("found the text \"{}\"", *text));
    const int32_t value = std::get<int32_t>(saved->value);
    // The saved value is widened to 64 bits for the comparison, so a script number outside the
    // 32-bit range cannot match by wrapping around.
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
    // Kinds are not converted: a key saved as the integer 5 does not satisfy an expected text "5",
    // and the message names the integer so that the difference shows.
    if (const auto* number = std::get_if<int32_t>(&saved->value))
        return Outcome::failed(fmt::format("found the integer {}", *number));
    const std::string& value = std::get<std::string>(saved->value);
    if (value == c.arg<std::string>(1))
        return Outcome::ok();
    return Outcome::failed(fmt::format("found \"{}\"", value));
}

// Resolves the target, then the field on its type, and only then compares. A failure in either of
// the first two steps is an error, since nothing has been compared yet.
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
    // A comparison that could not be made comes back with its own error and must be tested first;
    // `equal` has a meaning only without one.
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
    // An exact comparison of the whole text. The argument is a plain string and not a LinePattern,
    // so a `*` in it matches only a star.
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
    // Within a tolerance for the same reason as the time scale: a float is compared with a double
    // from the script.
    if (std::fabs(fill - c.arg<double>(1)) <= kFloatTolerance)
        return Outcome::ok();
    return Outcome::failed(fmt::format("found {}", fill));
}

Outcome cmd_expect_log(Runner& run, const Command& c) {
    // The counted form is known by argument 1, and the number itself is argument 2. Both forms
    // work from run.log_start, which expect_times moves past the last line it counted.
    if (c.has(1))
        return expect_times(run.log_lines(), run.log_start, c.arg<LinePattern>(0),
                            c.arg<int64_t>(2));
    return expect_line(run.log_lines(), run.log_start, c.arg<LinePattern>(0));
}

Outcome cmd_expect_nolog(Runner& run, const Command& c) {
    return expect_no_line(run.log_lines(), run.log_start, c.arg<LinePattern>(0), "log line");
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

Outcome cmd_expect_position(Runner& run, const Command& c) {
    std::string error;
    GameObject* object = object_arg(run, c, 0, error);
    if (!object)
        return Outcome::error(error);
    // The script's doubles are narrowed to float first, so both points have the same precision
    // when their distance is taken.
    const Vec3 want(float(c.arg<double>(1)), float(c.arg<double>(2)), float(c.arg<double>(3)));
    const Vec3 at = object->position();
    if (distance(at, want) <= kPositionTolerance)
        return Outcome::ok();
    return Outcome::failed(fmt::format("found ({}, {}, {})", at.x, at.y, at.z));
}

Outcome cmd_expect_url(Runner& run, const Command& c) {
    // Works from the same run.url_start that cmd_expect_nourl reads, so where this search begins
    // and what that check counts depend on one position.
    return expect_line(run.engine().device().opened_urls(), run.url_start, c.arg<LinePattern>(0));
}

Outcome cmd_expect_layer(Runner& run, const Command& c) {
    std::string error;
    GameObject* object = object_arg(run, c, 0, error);
    if (!object)
        return Outcome::error(error);
    const auto& names = run.engine().world().layer_names();
    const int layer = object->layer();
    // A layer without an entry in the list goes by its number: with 8 names, layer 12 is compared
    // as the text `12`, and a script can expect it that way. The test for a negative layer must
    // come before the cast to size_t, which would turn it into a huge index.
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
    // Compares the state's name exactly; the script's text is not a pattern here.
    if (animator->current_state() == c.arg<std::string>(1))
        return Outcome::ok();
    return Outcome::failed(fmt::format("found \"{}\"", animator->current_state()));
}

Outcome cmd_expect_playing(Runner& run, const Command& c) {
    return expect_playing(run, c, true);
}
// Silence still needs an AudioSource: an object without one is an error here, not a pass.
Outcome cmd_expect_silent(Runner& run, const Command& c) {
    return expect_playing(run, c, false);
}

}  // namespace vexo::scenario
