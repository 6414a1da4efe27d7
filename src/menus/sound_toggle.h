#pragma once

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace vexo {

class Text;

// The sound on/off button: it switches the saved "Music" setting between on (0) and off
// (1), has every sound switch of the scene apply it at once, and shows the setting as it
// stands whenever the screen that holds it opens.
class Sound_Toggle : public Reflected<Sound_Toggle> {
  public:
    static void describe(TypeBuilder<Sound_Toggle>& t);

    Ref<Text> Label;
    std::string On_Text = "Sound: On";
    std::string Off_Text = "Sound: Off";

    void on_enable() override;
    void Btn_Sound();

    // Only 1 silences the sound switches; any other value leaves the sound as it is, and
    // a source left alone plays, so it counts as on.
    bool sound_on() const;

  private:
    void show();
};

}  // namespace vexo
