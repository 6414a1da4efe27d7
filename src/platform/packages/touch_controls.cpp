/*
 * Turns presses and stick offsets into values on named input axes. A call that begins or ends a
 * hold updates the control's state and writes the axes at once, and update() repeats the write
 * each frame while the hold lasts. Disabling a control goes through release(), so a held axis is
 * not left stuck. Calls are also reported to the input observer when there is one.
 */
#include "platform/packages/touch_controls.h"

#include <cmath>
#include <optional>
#include <string_view>

#include "platform/engine/engine.h"

namespace vexo {

void TouchAxis::describe(TypeBuilder<TouchAxis>& t) {
    t.name("TouchAxis")
        .field("axis", &TouchAxis::axis)
        .field("value", &TouchAxis::value)
        .method("press", &TouchAxis::press)
        .method("release", &TouchAxis::release)
        .method("press_with", &TouchAxis::press_with);
}

namespace {
// Tells the observer, if the call comes from the player, that a control's listed method
// is being called.
void report_call(const PlayerInput& input, const Component& control, std::string_view method,
                 std::optional<float> argument = std::nullopt) {
    if (input.observer())
        input.observer()->control_called(control, method, argument);
}
}  // namespace

void TouchAxis::press() {
    const PlayerInput input(engine().input());
    report_call(input, *this, "press");
    pressed_ = true;
    engine().input().set_axis(axis, value);
}

void TouchAxis::press_with(float new_value) {
    const PlayerInput input(engine().input());
    report_call(input, *this, "press_with", new_value);
    // The new value stays in the field, so a later plain press() uses it again.
    value = new_value;
    press();
}

void TouchAxis::release() {
    // An idle control must not write its 0, since another control may be driving the same axis.
    // This also makes a repeated release harmless.
    if (!pressed_)
        return;
    const PlayerInput input(engine().input());
    report_call(input, *this, "release");
    pressed_ = false;
    // Cancels the timed release of a tap that was ended early, which could otherwise cut short a
    // later press.
    stop_routines();
    engine().input().set_axis(axis, 0);
}

void TouchAxis::update() {
    if (pressed_)
        engine().input().set_axis(axis, value);
}

void TouchAxis::on_disable() {
    release();
}

void TouchButton::describe(TypeBuilder<TouchButton>& t) {
    t.name("TouchButton")
        .field("tap_time", &TouchButton::tap_time)
        .method("tap", &TouchButton::tap);
}

void TouchButton::tap() {
    const PlayerInput input(engine().input());
    report_call(input, *this, "tap");
    press();
    // A new tap restarts the hold. With tap_time 0.1, taps at 0 and 0.06 s release once, at 0.16
    // s.
    stop_routines();
    start_routine(tap_time, [this] { release(); });
}

void TouchJoystick::describe(TypeBuilder<TouchJoystick>& t) {
    t.name("TouchJoystick")
        .field("horizontal_axis", &TouchJoystick::horizontal_axis)
        .field("vertical_axis", &TouchJoystick::vertical_axis)
        .method("set_x", &TouchJoystick::set_x)
        .method("set_y", &TouchJoystick::set_y)
        .method("release", &TouchJoystick::release);
}

void TouchJoystick::hold(float x, float y) {
    // The observer receives the offset as it was given, while the axes get the limited one: (3, 4)
    // is reported as such and written as (0.6, 0.8).
    const float given_x = x;
    const float given_y = y;
    float length = std::sqrt(x * x + y * y);
    if (length > 1) {
        x /= length;
        y /= length;
    }
    const PlayerInput input(engine().input());
    // A thumb that stays where it is gives no new input.
    const Input& axes = engine().input();
    // The axes are compared as well as the stored offset, so holding the same position counts as
    // new input when something else has changed an axis.
    const bool unchanged = held_ && x == x_ && y == y_ && axes.axis(horizontal_axis) == x &&
                           axes.axis(vertical_axis) == y;
    if (input.observer() && !unchanged)
        input.observer()->stick_held(game_object(), given_x, given_y);
    x_ = x;
    y_ = y;
    held_ = true;
    write();
}

void TouchJoystick::release() {
    if (!held_)
        return;
    const PlayerInput input(engine().input());
    report_call(input, *this, "release");
    held_ = false;
    // Zeroed before write(), which sends these fields. It also means a later set_x() starts with
    // no leftover y.
    x_ = y_ = 0;
    write();
}

void TouchJoystick::write() const {
    Input& input = engine().input();
    input.set_axis(horizontal_axis, x_);
    input.set_axis(vertical_axis, y_);
}

void TouchJoystick::update() {
    if (held_)
        write();
}

void TouchJoystick::on_disable() {
    release();
}

}  // namespace vexo
