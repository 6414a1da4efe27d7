/*
 * Finds a button or stick by name among the shown elements, provided a touch at its centre would
 * really land on it. Both public finders share one search, which filters by control type, then by
 * name pattern, then by a hit test. Patterns are paths of object names separated by slashes,
 * matched from the object upwards through its parents.
 */
#include "platform/window/ui/control_finder.h"

#include "platform/engine/game_object.h"
#include "platform/packages/touch_controls.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/window/ui/hit_test.h"

namespace vexo::window::ui {

namespace {

// A trailing star matches any ending, so "Play*" accepts "PlayButton" and a lone "*" accepts every
// name.
bool segment_matches(std::string_view name, std::string_view segment) {
    if (segment.ends_with('*'))
        return name.starts_with(segment.substr(0, segment.size() - 1));
    return name == segment;
}

template <class T, class HitOf>
T* find_reachable(const std::vector<ShownElement>& elements,
                  std::span<const std::string_view> names, HitOf hit_of) {
    // The order of `names` is a preference: the first name is tried on all elements before the
    // second. Within one name the search runs from the last element, so later ones win.
    for (std::string_view name : names) {
        for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
            T* control = hit_of(*it);
            if (control && matches_name(*it->object, name) && reachable(elements, *it))
                return control;
        }
    }
    return nullptr;
}

}  // namespace

bool matches_name(const GameObject& object, std::string_view pattern) {
    size_t slash = pattern.rfind('/');
    std::string_view last = slash == pattern.npos ? pattern : pattern.substr(slash + 1);
    if (!segment_matches(object.name(), last))
        return false;
    const GameObject* above = object.parent();
    while (slash != pattern.npos) {
        pattern = pattern.substr(0, slash);
        slash = pattern.rfind('/');
        const std::string_view segment =
            slash == pattern.npos ? pattern : pattern.substr(slash + 1);
        // Ancestors may be skipped: "Menu/Play" matches Play inside Panel inside Menu. Taking the
        // nearest match is enough, since it leaves the most ancestors for the remaining segments.
        while (above && !segment_matches(above->name(), segment))
            above = above->parent();
        if (!above)
            return false;
        above = above->parent();
    }
    return true;
}

bool reachable(const std::vector<ShownElement>& elements, const ShownElement& element) {
    const RectTransform& rect = *element.rect;
    // Only the centre counts, so a control covered there is unreachable even if its edges show.
    const Hit hit = hit_test(elements, rect.x + rect.width / 2, rect.y + rect.height / 2);
    if (element.button)
        return hit.button == element.button;
    if (element.stick)
        return hit.stick == element.stick;
    return false;
}

Button* find_reachable_button(const std::vector<ShownElement>& elements,
                              std::span<const std::string_view> names) {
    return find_reachable<Button>(elements, names, [](const ShownElement& e) {
        return e.button && e.button->takes_touches() ? e.button : nullptr;
    });
}

TouchJoystick* find_reachable_stick(const std::vector<ShownElement>& elements,
                                    std::span<const std::string_view> names) {
    return find_reachable<TouchJoystick>(elements, names,
                                         [](const ShownElement& e) { return e.stick; });
}

}  // namespace vexo::window::ui
