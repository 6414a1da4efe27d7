#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/engine/input_observer.h"

namespace vexo {

// Touches, the primary mouse button and the named axes of the on-screen controls.
class Input {
  public:
    int touch_count() const { return touch_count_; }
    void set_touch_count(int count);

    // True during the one frame in which the primary button went down.
    bool primary_button_down() const { return button_down_this_frame_; }
    void press_primary_button();

    float axis(std::string_view name) const {
        auto it = axes_.find(name);
        return it == axes_.end() ? 0.0f : it->second;
    }
    void set_axis(std::string_view name, float value);

    void begin_frame() {
        button_down_this_frame_ = button_down_next_frame_;
        button_down_next_frame_ = false;
    }

    // Who hears the player's inputs (a recording of the session); null: nobody.
    void set_observer(InputObserver* observer) { observer_ = observer; }
    InputObserver* observer() const { return observer_; }

  private:
    friend class PlayerInput;
    friend class GameCodeRunning;

    int touch_count_ = 0;
    bool button_down_this_frame_ = false;
    bool button_down_next_frame_ = false;
    std::map<std::string, float, std::less<>> axes_;
    InputObserver* observer_ = nullptr;
    // Open input and game-code scopes; inputs given inside one are not the player's.
    int inside_game_ = 0;
};

}  // namespace vexo
