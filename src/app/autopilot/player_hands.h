#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/ref.h"
#include "platform/packages/touch_controls.h"
#include "platform/ui/button.h"

namespace vexo {

class Engine;

namespace autopilot {

// What a bound button does, as a player reads it off the screen: the methods its
// click, press and release bindings call (the label says as much to a person).
bool calls(const Button& button, std::string_view method);
bool calls(const Button& button, std::string_view method, int argument);
bool calls_any(const Button& button, std::initializer_list<std::string_view> methods);
// The first bound method that starts with `prefix`, "" when none does.
std::string_view method_with_prefix(const Button& button, std::string_view prefix);
// The argument of the first binding that calls `method` with an integer, if any.
std::optional<int> argument_of(const Button& button, std::string_view method);
// The component that the first binding calling `method` calls, if any.
Component* target_of(const Button& button, std::string_view method);
// The text on a button (its own label or the one below it), "" when it has none.
std::string_view label_of(const Button& button);

// Whether it is drawn: active and enabled, and no canvas above it is switched off.
bool on_screen(const Component& element);
// Whether a finger on it would do anything: on screen and interactable.
bool usable(const Button& button);

// The only way the autopilot acts on the game: the inputs a player has. Buttons are
// pressed through their own click path, held and let go through their pointer path, and
// the sticks and axes go through the touch controls (or straight into the input axes
// they write when the scene shows no stick).
class PlayerHands {
  public:
    explicit PlayerHands(Engine& engine) : engine_(engine) {}

    // A look at the screen: which buttons and sticks are on it. What follows works from
    // this look until the next one (each use checks again that the button is still
    // usable), so that a decision costs one walk over the scene instead of one per
    // question. Without a look in this frame, the first question takes one.
    void glance();
    // A look as glance takes it, unless this frame's last look still shows the screen as
    // it is: the hands have done nothing since (only they change the game between two
    // frames).
    void glance_unless_current();
    // The components of these types (and their subclasses) that each look notes too, for
    // a caller that looks for more than buttons: every enabled one on screen, in scene
    // order, in watched() until the next look.
    void watch(std::vector<const TypeInfo*> types) {
        watch_ = std::move(types);
        trees_.clear();
    }
    // Good until the end of the frame of the look, as nothing is destroyed before it.
    const std::vector<Component*>& watched() const { return watched_; }

    // Every button a player could use right now, in scene order.
    std::vector<Button*> usable_buttons();
    // Every button on screen, also those that cannot be pressed (a locked mode).
    std::vector<Button*> visible_buttons();
    // The first usable button that calls `method` (with `argument`, when given).
    Button* find(std::string_view method);
    Button* find(std::string_view method, int argument);
    // The first usable button labelled `label` (ignoring case) below `panel`, if given.
    Button* find_labelled(std::string_view label, const GameObject* panel = nullptr);
    std::vector<Button*> find_all(const std::function<bool(const Button&)>& wanted);

    // Each returns whether the input went through (a refused press is what a player
    // gets too).
    bool press(Button& button);
    bool hold(Button& button);
    bool release(Button& button);
    // Lets go of every button still held (a level ends, the form changes).
    void release_all();

    // Movement in -1..1 (x right, y forward) through what the screen offers: the stick
    // that feeds the "Horizontal" and "Vertical" axes, else the steering and pedal
    // buttons on those axes (held while the wish points their way), else the axes
    // themselves, as a keyboard would.
    void move(float x, float y);
    // The look pad ("Mouse X"), else the axis.
    void look(float x);
    void let_go_of_sticks();

    // A full-screen ad covers the game: nothing in it can be touched until it ends.
    bool screen_taken() const;

    int presses() const { return presses_; }

  private:
    bool hold_stick(std::string_view horizontal_axis, float x, float y);
    bool press_pedals(float x, float y);

    void glance_if_stale();

    // What one look found in one tree of the scene, kept while the tree's layout stamp
    // says that a walk over it would find the same: most trees stay as they are from one
    // look to the next, while shots and wrecks come and go as trees of their own.
    struct TreeLook {
        uint64_t layout_stamp = 0;
        uint64_t look = 0;  // the last look that used it
        std::vector<Ref<Button>> buttons;
        std::vector<Ref<TouchJoystick>> sticks;
        std::vector<Component*> watched;
    };
    void walk_tree(const GameObject& root, TreeLook& into) const;

    // Whatever the hands do may change the screen: the next glance_unless_current looks.
    void acted() { acted_ = true; }

    Engine& engine_;
    uint64_t glanced_frame_ = UINT64_MAX;
    bool acted_ = false;  // since the last look
    std::vector<Ref<Button>> on_screen_;
    std::vector<Ref<TouchJoystick>> sticks_;
    std::vector<const TypeInfo*> watch_;
    std::vector<Component*> watched_;
    std::unordered_map<uint64_t, TreeLook> trees_;  // by the root's handle
    uint64_t looks_ = 0;
    std::vector<Ref<Button>> held_;
    int presses_ = 0;
};

}  // namespace autopilot
}  // namespace vexo
