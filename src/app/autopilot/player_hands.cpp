/*
 * Finds what a player could touch on the screen and acts on it through the buttons, sticks and
 * input axes. A look gathers buttons, sticks and watched components from the scene's trees,
 * walking a tree again only when it is new or its layout stamp has changed. The finders filter
 * that list by bound method, argument or label and check usability again at the time of asking.
 * Actions mark the look as outdated for glance_unless_current, while the finders keep using a look
 * taken in the same frame. Movement tries a stick first, then pedal buttons, then the axes
 * themselves.
 */
#include "app/autopilot/player_hands.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <cmath>

#include "platform/ads_sdk/mobile_ads.h"
#include "platform/engine/engine.h"
#include "platform/packages/touch_controls.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"

namespace vexo::autopilot {

namespace {

// Goes through click, press and release bindings in that order and stops at the first match. That
// order is what "first" means for the lookups below, whose predicates store their result just
// before returning true.
template <class F>
bool any_binding(const Button& button, F&& matches) {
    for (const auto* list : {&button.on_click, &button.on_press, &button.on_release})
        for (const MethodBinding& binding : *list)
            if (matches(binding))
                return true;
    return false;
}

// A pedal or arrow button wants to be held when the wish on its axis points its way and
// is more than a light touch.
bool wants_held(const TouchAxis& pedal, float x, float y) {
    constexpr float kTouch = 0.2f;
    const float wish = pedal.axis == "Horizontal" ? x : pedal.axis == "Vertical" ? y : 0.0f;
    // The signs must agree: with a pedal value of -1, x = -0.6 passes the threshold and both
    // comparisons are false, so the pedal is held. A wish of exactly 0.2 does not count.
    return std::abs(wish) > kTouch && (wish > 0) == (pedal.value > 0);
}

}  // namespace

bool calls(const Button& button, std::string_view method) {
    return any_binding(button, [&](const MethodBinding& b) { return b.method == method; });
}

bool calls(const Button& button, std::string_view method, int argument) {
    return any_binding(button, [&](const MethodBinding& b) {
        // The type test has to come before the read, so that as<int64_t> is reached only for an
        // argument that holds an integer.
        return b.method == method && b.argument.is<int64_t>() &&
               b.argument.as<int64_t>() == argument;
    });
}

bool calls_any(const Button& button, std::initializer_list<std::string_view> methods) {
    for (std::string_view method : methods)
        if (calls(button, method))
            return true;
    return false;
}

std::string_view method_with_prefix(const Button& button, std::string_view prefix) {
    std::string_view found;
    any_binding(button, [&](const MethodBinding& b) {
        if (!std::string_view(b.method).starts_with(prefix))
            return false;
        // This is a view and not a copy, so the result must not be kept longer than the text it
        // points to.
        found = b.method;
        return true;
    });
    return found;
}

std::optional<int> argument_of(const Button& button, std::string_view method) {
    std::optional<int> found;
    any_binding(button, [&](const MethodBinding& b) {
        // A binding to the right method without an integer argument does not end the search; a
        // later one may still answer.
        if (b.method != method || !b.argument.is<int64_t>())
            return false;
        found = int(b.argument.as<int64_t>());
        return true;
    });
    return found;
}

Component* target_of(const Button& button, std::string_view method) {
    Component* found = nullptr;
    any_binding(button, [&](const MethodBinding& b) {
        if (b.method != method)
            return false;
        found = b.target.get();
        return true;
    });
    return found;
}

// A Text on the button itself wins even when it is empty; the children are searched only when
// there is none.
std::string_view label_of(const Button& button) {
    if (const Text* own = button.get_component<Text>())
        return own->text;
    if (const Text* below = button.game_object().get_component_in_children<Text>())
        return below->text;
    return {};
}

namespace {
// An object without a canvas hides nothing. The walk asks this at each object on its way down, so
// it has no need to search upwards as on_screen does.
bool hides(const GameObject& object) {
    const Canvas* canvas = object.get_component<Canvas>();
    return canvas && !canvas->is_active_and_enabled();
}
}  // namespace

bool on_screen(const Component& element) {
    return element.is_active_and_enabled() && !Canvas::hidden_above(element.game_object());
}

bool usable(const Button& button) {
    return button.takes_touches();
}

// Refills the three lists from nothing but leaves the stamp and look number to the caller. The
// result also depends on watch_, which is why watch() empties the kept trees.
void PlayerHands::walk_tree(const GameObject& root, TreeLook& into) const {
    into.buttons.clear();
    into.sticks.clear();
    into.watched.clear();
    const TypeInfo& button_type = Button::static_type();
    const TypeInfo& stick_type = TouchJoystick::static_type();
    const auto watched = [this](const TypeInfo& type) {
        for (const TypeInfo* w : watch_)
            if (type.is_a(*w))
                return true;
        return false;
    };
    // Objects off screen, and those under a canvas that is not drawn, are skipped with
    // everything below them.
    const auto walk = [&](const GameObject& object, const auto& self) -> void {
        if (!object.active_in_hierarchy() || hides(object))
            return;
        for (const auto& c : object.components()) {
            if (!c->is_active_and_enabled())
                continue;
            const TypeInfo& type = c->type();
            // A component lands in one list at most, and the button and stick tests come first: a
            // watched type derived from Button shows up among the buttons, not in watched().
            if (type.is_a(button_type))
                into.buttons.emplace_back(static_cast<Button*>(c.get()));
            else if (type.is_a(stick_type))
                into.sticks.emplace_back(static_cast<TouchJoystick*>(c.get()));
            else if (watched(type))
                into.watched.push_back(c.get());
        }
        // An object's own components are noted before those of its children, which gives the scene
        // order that the finders' "first" relies on.
        for (const GameObject* child : object.children())
            self(*child, self);
    };
    walk(root, walk);
}

void PlayerHands::glance() {
    glanced_frame_ = engine_.clock().frame_count();
    acted_ = false;
    on_screen_.clear();
    sticks_.clear();
    watched_.clear();
    const uint64_t look = ++looks_;
    for (const GameObject* root : engine_.world().roots()) {
        const Handle handle = root->handle();
        // Generation in the upper half, index in the lower: generation 2 with index 5 gives 2 *
        // 2^32 + 5. A root that reuses an index under another generation thus gets an entry of its
        // own.
        TreeLook& tree = trees_[uint64_t(handle.generation) << 32 | handle.index];
        // Look numbers start at 1, so 0 marks an entry just created by the lookup. The stamp alone
        // would not do, as a new entry's stamp is also 0 and could equal the root's.
        if (tree.look == 0 || tree.layout_stamp != root->layout_stamp()) {
            walk_tree(*root, tree);
            tree.layout_stamp = root->layout_stamp();
        }
        tree.look = look;
        on_screen_.insert(on_screen_.end(), tree.buttons.begin(), tree.buttons.end());
        sticks_.insert(sticks_.end(), tree.sticks.begin(), tree.sticks.end());
        watched_.insert(watched_.end(), tree.watched.begin(), tree.watched.end());
    }
    // Trees gone since (a shot, a wreck) are forgotten.
    std::erase_if(trees_, [look](const auto& entry) { return entry.second.look != look; });
#ifndef NDEBUG
    // What was kept must be what a walk finds now.
    TreeLook fresh, all;
    for (const GameObject* root : engine_.world().roots()) {
        walk_tree(*root, fresh);
        all.buttons.insert(all.buttons.end(), fresh.buttons.begin(), fresh.buttons.end());
        all.sticks.insert(all.sticks.end(), fresh.sticks.begin(), fresh.sticks.end());
        all.watched.insert(all.watched.end(), fresh.watched.begin(), fresh.watched.end());
    }
    const auto same = [](const auto& a, const auto& b) {
        // The four-iterator form compares lengths too, so a missing or surplus entry also fails.
        return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                          [](const auto& x, const auto& y) { return x.get() == y.get(); });
    };
    assert(same(all.buttons, on_screen_) && same(all.sticks, sticks_) &&
           std::equal(all.watched.begin(), all.watched.end(), watched_.begin(), watched_.end()) &&
           "a tree changed without a new layout stamp");
#endif
}

void PlayerHands::glance_unless_current() {
    if (acted_ || glanced_frame_ != engine_.clock().frame_count())
        glance();
}

// Ignores acted_, unlike glance_unless_current: a button that appears because of a press in this
// frame is not found until another look is taken.
void PlayerHands::glance_if_stale() {
    if (glanced_frame_ != engine_.clock().frame_count())
        glance();
}

// Returns a list separate from on_screen_, so callers can press or release while going through it,
// even if that leads to a new look. References whose button is gone are skipped.
std::vector<Button*> PlayerHands::usable_buttons() {
    glance_if_stale();
    std::vector<Button*> out;
    for (const Ref<Button>& ref : on_screen_)
        if (Button* button = ref.get(); button && usable(*button))
            out.push_back(button);
    return out;
}

std::vector<Button*> PlayerHands::visible_buttons() {
    glance_if_stale();
    std::vector<Button*> out;
    for (const Ref<Button>& ref : on_screen_)
        if (Button* button = ref.get(); button && on_screen(*button))
            out.push_back(button);
    return out;
}

std::vector<Button*> PlayerHands::find_all(const std::function<bool(const Button&)>& wanted) {
    std::vector<Button*> out = usable_buttons();
    std::erase_if(out, [&](const Button* b) { return !wanted(*b); });
    return out;
}

Button* PlayerHands::find(std::string_view method) {
    for (Button* button : usable_buttons())
        if (calls(*button, method))
            return button;
    return nullptr;
}

Button* PlayerHands::find(std::string_view method, int argument) {
    for (Button* button : usable_buttons())
        if (calls(*button, method, argument))
            return button;
    return nullptr;
}

Button* PlayerHands::find_labelled(std::string_view label, const GameObject* panel) {
    const auto same = [](std::string_view a, std::string_view b) {
        return a.size() == b.size() &&
               std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   // tolower is undefined for negative values other than EOF, which a plain char
                   // can hold for non-ASCII text.
                   return std::tolower(static_cast<unsigned char>(x)) ==
                          std::tolower(static_cast<unsigned char>(y));
               });
    };
    for (Button* button : usable_buttons()) {
        if (panel && !button->game_object().is_descendant_of(*panel))
            continue;
        if (same(label_of(*button), label))
            return button;
    }
    return nullptr;
}

// The look counts as outdated even when the click is refused, whereas presses_ grows only when it
// went through.
bool PlayerHands::press(Button& button) {
    acted();
    const bool went_through = button.click();
    presses_ += went_through ? 1 : 0;
    return went_through;
}

bool PlayerHands::hold(Button& button) {
    acted();
    if (!button.pointer_down())
        return false;
    // Remembered only after the button accepted the touch, so release_all has no refused holds to
    // undo.
    held_.emplace_back(button);
    ++presses_;
    return true;
}

bool PlayerHands::release(Button& button) {
    acted();
    // Drops empty references along with this button, so held_ does not collect buttons that are
    // gone.
    std::erase_if(held_, [&](const Ref<Button>& b) { return b.get() == &button || !b; });
    return button.pointer_up();
}

void PlayerHands::release_all() {
    acted();
    std::vector<Ref<Button>> held;
    // held_ is emptied before the first pointer_up, so a hold or release set off by one cannot
    // disturb the loop.
    held.swap(held_);
    for (const Ref<Button>& b : held)
        if (Button* button = b.get())
            button->pointer_up();
}

// False means that no stick on screen feeds this axis, and callers take that as the sign to try
// the next way of moving.
bool PlayerHands::hold_stick(std::string_view horizontal_axis, float x, float y) {
    glance_if_stale();
    acted();
    for (const Ref<TouchJoystick>& ref : sticks_) {
        TouchJoystick* stick = ref.get();
        if (!stick || !on_screen(*stick) || stick->horizontal_axis != horizontal_axis)
            continue;
        stick->hold(x, y);
        return true;
    }
    return false;
}

// Returns whether the screen has such pedals, not whether one is held. A wish of (0, 0) therefore
// releases them and still returns true, which keeps move() from writing the axes as well.
bool PlayerHands::press_pedals(float x, float y) {
    bool any = false;
    std::vector<Button*> to_hold;
    for (Button* button : usable_buttons()) {
        const TouchAxis* pedal = button->get_component<TouchAxis>();
        if (!pedal || (pedal->axis != "Horizontal" && pedal->axis != "Vertical"))
            continue;
        any = true;
        const bool want = wants_held(*pedal, x, y);
        // Only changes are acted on: a pedal already held is not pressed again, so a long hold
        // adds one to presses_ however often move() is called.
        if (want && !button->held())
            to_hold.push_back(button);
        else if (!want && button->held())
            release(*button);
    }
    // Releases first: letting go of one arrow zeroes the axis the other arrow now holds.
    for (Button* button : to_hold)
        hold(*button);
    return any;
}

void PlayerHands::move(float x, float y) {
    x = std::clamp(x, -1.0f, 1.0f);
    y = std::clamp(y, -1.0f, 1.0f);
    // The order matters: a stick that takes the input leaves the pedals untouched, and the axes
    // are written only when neither exists.
    if (hold_stick("Horizontal", x, y) || press_pedals(x, y))
        return;
    engine_.input().set_axis("Horizontal", x);
    engine_.input().set_axis("Vertical", y);
    acted();
}

void PlayerHands::look(float x) {
    x = std::clamp(x, -1.0f, 1.0f);
    if (!hold_stick("Mouse X", x, 0))
        engine_.input().set_axis("Mouse X", x);
    acted();
}

bool PlayerHands::screen_taken() const {
    // Without an ad service nothing can cover the game, so the answer is false.
    const auto* ads = engine_.find_service<ads::MobileAds>();
    return ads && ads->full_screen_ad_showing();
}

void PlayerHands::let_go_of_sticks() {
    // Asks the world and not the last look, whose list is limited to sticks that were on screen.
    for (Component* c : engine_.world().find_components(TouchJoystick::static_type(), true))
        static_cast<TouchJoystick*>(c)->release();
    // A zero wish is below the touch threshold, so the usable pedals still held are let go.
    press_pedals(0, 0);
    Input& input = engine_.input();
    // Clears what move() and look() wrote straight into the axes, which no stick or pedal would
    // reset.
    for (const char* axis : {"Horizontal", "Vertical", "Mouse X"})
        input.set_axis(axis, 0);
    acted();
}

}  // namespace vexo::autopilot
