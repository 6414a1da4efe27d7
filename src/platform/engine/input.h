#pragma once

#include <map>
#include <string>
#include <string_view>

namespace vexo {

// Touches, the primary mouse button and the named axes of the on-screen controls.
class Input {
  public:
    int touch_count() const { return touch_count_; }
    void set_touch_count(int count) { touch_count_ = count < 0 ? 0 : count; }

    // True during the one frame in which the primary button went down.
    bool primary_button_down() const { return button_down_this_frame_; }
    void press_primary_button() { button_down_next_frame_ = true; }

    float axis(std::string_view name) const {
        auto it = axes_.find(name);
        return it == axes_.end() ? 0.0f : it->second;
    }
    void set_axis(std::string_view name, float value) { axes_[std::string(name)] = value; }

    void begin_frame() {
        button_down_this_frame_ = button_down_next_frame_;
        button_down_next_frame_ = false;
    }

  private:
    int touch_count_ = 0;
    bool button_down_this_frame_ = false;
    bool button_down_next_frame_ = false;
    std::map<std::string, float, std::less<>> axes_;
};

}  // namespace vexo
