/*
 * Records an engine's input events as text, so that a test can compare what was heard with a list
 * of expected lines. The object registers itself as the observer when made and unregisters when
 * destroyed; in between, each callback appends one line to a public vector.
 */
#pragma once

#include <fmt/format.h>

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/input_observer.h"

namespace vexo::testing {

// Listens to an engine's input path and writes what it hears as lines, in order:
// "touch 2", "click", "axis Horizontal 0.5", "press /Canvas/Play", "hold ...",
// "release ...", "stick /Pad 1 0", "TouchAxis.press_with 0.5 on /Pedal", "app pause".
class HeardInputs final : public InputObserver {
  public:
    // The Input is borrowed and must outlive this object, since the destructor still calls it.
    // Clearing the observer there keeps the Input from calling a destroyed listener.
    explicit HeardInputs(Input& input) : input_(input) { input_.set_observer(this); }
    ~HeardInputs() override { input_.set_observer(nullptr); }
    // A copy would not be registered, yet its destructor would remove the original's registration.
    HeardInputs(const HeardInputs&) = delete;
    HeardInputs& operator=(const HeardInputs&) = delete;

    std::vector<std::string> lines;

    void touch_count_set(int count) override { lines.push_back(fmt::format("touch {}", count)); }
    void primary_button_pressed() override { lines.push_back("click"); }
    void axis_set(std::string_view name, float value) override {
        // fmt prints the shortest form of a float: 0.5 stays "0.5" and 1.0 becomes "1", which
        // expected lines must follow.
        lines.push_back(fmt::format("axis {} {}", name, value));
    }
    void button_used(const GameObject& button, ButtonUse use) override {
        // Any use other than a click or a pointer going down is written as "release".
        const char* verb = use == ButtonUse::Click         ? "press"
                           : use == ButtonUse::PointerDown ? "hold"
                                                           : "release";
        lines.push_back(fmt::format("{} {}", verb, button.path()));
    }
    void stick_held(const GameObject& stick, float x, float y) override {
        lines.push_back(fmt::format("stick {} {} {}", stick.path(), x, y));
    }
    void control_called(const Component& control, std::string_view method,
                        std::optional<float> argument) override {
        // The space belongs to the optional argument, so a call without one reads "Type.method on
        // /Path" with single spaces.
        lines.push_back(fmt::format("{}.{}{} on {}", control.type().name(), method,
                                    argument ? fmt::format(" {}", *argument) : "",
                                    control.game_object().path()));
    }
    void application_paused(bool paused) override {
        lines.push_back(paused ? "app pause" : "app resume");
    }
    void application_focused(bool focused) override {
        lines.push_back(focused ? "app focus" : "app unfocus");
    }

  private:
    Input& input_;
};

using HeardLines = std::vector<std::string>;

}  // namespace vexo::testing
