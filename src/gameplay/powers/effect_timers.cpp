/*
 * Small timed behaviours that hide or reset their own object. Each one starts from an engine hook
 * and schedules a method by name, using the same names that its describe function lists, so
 * renaming a method means changing both. The update-driven timers check for a pending call first,
 * while the enable-driven ones cancel the old call before starting anew.
 */
#include "gameplay/powers/effect_timers.h"

#include "platform/engine/game_object.h"
#include "platform/ui/canvas.h"

namespace vexo {

namespace {
constexpr float kButtonsBackAfter = 5;  // seconds
constexpr float kParticlesLife = 1;     // seconds
constexpr float kRestAfter = 1;         // seconds
}  // namespace

// ---- Off_TransformButtons -------------------------------------------------------------

void Off_TransformButtons::describe(TypeBuilder<Off_TransformButtons>& t) {
    t.name("Off_TransformButtons")
        .field("other_Buttons", &Off_TransformButtons::other_Buttons)
        .method("On_Click_ani_play", &Off_TransformButtons::On_Click_ani_play)
        .method("Off_On", &Off_TransformButtons::Off_On);
}

// One pending return per showing: scheduling again every frame would pile up calls that
// go on firing after the group is hidden and cut a later showing short.
void Off_TransformButtons::update() {
    if (!is_invoking("Off_On"))
        invoke("Off_On", kButtonsBackAfter);
}

void Off_TransformButtons::On_Click_ani_play() {}

void Off_TransformButtons::Off_On() {
    // A missing other_Buttons skips only this step; the group still hides itself.
    if (GameObject* buttons = other_Buttons.get())
        buttons->set_active(true);
    game_object().set_active(false);
}

// ---- off_Particals --------------------------------------------------------------------

void off_Particals::describe(TypeBuilder<off_Particals>& t) {
    t.name("off_Particals").method("Off", &off_Particals::Off);
}

void off_Particals::fixed_update() {
    // The first fixed step starts the countdown and later ones find Off pending, so the second is
    // measured from that first step.
    if (!is_invoking("Off"))
        invoke("Off", kParticlesLife);
}

void off_Particals::Off() {
    game_object().set_active(false);
}

// ---- my_Off ---------------------------------------------------------------------------

void my_Off::describe(TypeBuilder<my_Off>& t) {
    t.name("my_Off").field("TimeR", &my_Off::TimeR).method("off", &my_Off::off);
}

void my_Off::on_enable() {
    // Restarts the full wait: with TimeR at 8.2, an enable at 0 s and another at 3 s switch the
    // object off at 11.2 s.
    cancel_invoke();
    invoke("off", TimeR);
}

void my_Off::on_disable() {
    cancel_invoke();
    game_object().set_active(false);
}

void my_Off::off() {
    game_object().set_active(false);
}

// ---- my_Reset -------------------------------------------------------------------------

void my_Reset::describe(TypeBuilder<my_Reset>& t) {
    t.name("my_Reset")
        .field("tsk", &my_Reset::tsk)
        .field("TouchRig", &my_Reset::TouchRig)
        .field("cfc", &my_Reset::cfc)
        .field("rest", &my_Reset::rest)
        .field("time", &my_Reset::time)
        .method("Keep_Alive", &my_Reset::Keep_Alive)
        .method("Rest", &my_Reset::Rest);
}

void my_Reset::on_enable() {
    // A second enable starts a fresh chain rather than a second one beside the first.
    cancel_invoke("Keep_Alive");
    if (tsk)
        Keep_Alive();
}

void my_Reset::Keep_Alive() {
    // Returning before the invoke at the end is what breaks the chain once the object is hidden.
    if (!game_object().active_in_hierarchy())
        return;
    if (GameObject* rig = TouchRig.get())
        rig->set_active(true);
    if (Canvas* canvas = cfc.get())
        canvas->set_enabled(true);
    // Repeats every time whole seconds, so a rig or canvas that something else switched off comes
    // back at the next step.
    invoke("Keep_Alive", float(time));
}

void my_Reset::on_disable() {
    // The wait is scheduled only with tsk clear, whereas on_enable starts the keep-alive chain
    // only with it set.
    if (!tsk)
        invoke("Rest", kRestAfter);
}

void my_Reset::Rest() {
    // Reads tsk afresh when the call runs. Coming from on_disable, this branch is entered only if
    // tsk was set during the 1 s wait; the move to the rest position does not depend on it.
    if (tsk) {
        if (GameObject* rig = TouchRig.get())
            rig->set_active(false);
        if (Canvas* canvas = cfc.get())
            canvas->set_enabled(false);
    }
    if (GameObject* spot = rest.get())
        game_object().set_position(spot->position());
}

}  // namespace vexo
