#pragma once

#include <cstdint>

#include "platform/engine/component.h"

namespace vexo {

class Canvas;
class GameObject;

// A stand-in group shown during a form change: 5 s after its first active frame it hides
// itself and brings the form-change buttons back.
class Off_TransformButtons : public Reflected<Off_TransformButtons> {
  public:
    static void describe(TypeBuilder<Off_TransformButtons>& t);

    Ref<GameObject> other_Buttons;

    void update() override;
    void On_Click_ani_play();
    void Off_On();
};

// An effect that switches itself off 1 s after it starts playing.
class off_Particals : public Reflected<off_Particals> {
  public:
    static void describe(TypeBuilder<off_Particals>& t);

    void fixed_update() override;
    void Off();
};

// An effect that switches itself off `TimeR` seconds after its latest enable.
class my_Off : public Reflected<my_Off> {
  public:
    static void describe(TypeBuilder<my_Off>& t);

    float TimeR = 8.2f;

    void on_enable() override;
    void on_disable() override;
    void off();
};

// Keeps the touch controls alive while its object is shown, and puts its object back at
// the rest position once it is hidden.
class my_Reset : public Reflected<my_Reset> {
  public:
    static void describe(TypeBuilder<my_Reset>& t);

    bool tsk = false;
    Ref<GameObject> TouchRig;
    Ref<Canvas> cfc;
    Ref<GameObject> rest;
    int32_t time = 0;

    void on_enable() override;
    void on_disable() override;
    void Keep_Alive();
    void Rest();
};

}  // namespace vexo
