#pragma once

#include <string>

#include "platform/engine/component.h"

namespace vexo {

// The on-screen controls write named axes into engine().input(), the same ones a
// player's fingers move, so that a bot or a scenario script drives the game through the
// player's own controls. Axis names the game reads: "Horizontal", "Vertical" (moving and
// driving), "Mouse X", "Mouse Y" (looking), "RT", "LT" (triggers), "Jump", "Brake".

// A control that holds one axis at `value` while pressed and puts it back to 0 on
// release (also when the control is disabled while pressed). While pressed it writes
// the value every frame, so another writer of the same axis cannot leave it stale.
class TouchAxis : public Reflected<TouchAxis> {
  public:
    static void describe(TypeBuilder<TouchAxis>& t);

    std::string axis = "Horizontal";
    float value = 1;

    void press();
    void release();
    // Presses with another value (a slider, an analogue trigger).
    void press_with(float new_value);
    bool pressed() const { return pressed_; }

    void update() override;
    void on_disable() override;

  protected:
    bool pressed_ = false;
};

// A button on one axis (value 1 by default). tap() holds it for `tap_time` seconds of
// game time, long enough for every physics step and frame hook to see it.
class TouchButton : public Reflected<TouchButton, TouchAxis> {
  public:
    static void describe(TypeBuilder<TouchButton>& t);

    TouchButton() { axis = "Jump"; }

    float tap_time = 0.1f;

    void tap();
};

// A stick feeding two axes, each in -1..1; the stick's offset is kept inside the unit
// circle, as a thumb cannot push it further.
class TouchJoystick : public Reflected<TouchJoystick> {
  public:
    static void describe(TypeBuilder<TouchJoystick>& t);

    std::string horizontal_axis = "Horizontal";
    std::string vertical_axis = "Vertical";

    void hold(float x, float y);
    void set_x(float x) { hold(x, y_); }
    void set_y(float y) { hold(x_, y); }
    void release();
    bool held() const { return held_; }
    float x() const { return x_; }
    float y() const { return y_; }

    void update() override;
    void on_disable() override;

  private:
    void write() const;
    bool held_ = false;
    float x_ = 0;
    float y_ = 0;
};

}  // namespace vexo
