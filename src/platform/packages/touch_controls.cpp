#include "platform/packages/touch_controls.h"

#include <cmath>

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

void TouchAxis::press() {
    pressed_ = true;
    engine().input().set_axis(axis, value);
}

void TouchAxis::press_with(float new_value) {
    value = new_value;
    press();
}

void TouchAxis::release() {
    if (!pressed_)
        return;
    pressed_ = false;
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
    press();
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
    float length = std::sqrt(x * x + y * y);
    if (length > 1) {
        x /= length;
        y /= length;
    }
    x_ = x;
    y_ = y;
    held_ = true;
    write();
}

void TouchJoystick::release() {
    if (!held_)
        return;
    held_ = false;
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
