/*
 * Flips the saved sound setting, applies it to the scene and keeps the button's label in step. The
 * store holds the only copy of the setting, so the label and the sound switches both read it from
 * there.
 */
#include "menus/sound_toggle.h"

#include "gameplay/saved_keys.h"
#include "menus/startup_screens.h"
#include "platform/engine/engine.h"
#include "platform/ui/text.h"

namespace vexo {

namespace {
constexpr int32_t kSoundOn = 0;
constexpr int32_t kSoundOff = 1;
}  // namespace

void Sound_Toggle::describe(TypeBuilder<Sound_Toggle>& t) {
    t.name("Sound_Toggle")
        .field("Label", &Sound_Toggle::Label)
        .field("On_Text", &Sound_Toggle::On_Text)
        .field("Off_Text", &Sound_Toggle::Off_Text)
        .method("Btn_Sound", &Sound_Toggle::Btn_Sound);
}

void Sound_Toggle::on_enable() {
    show();
}

bool Sound_Toggle::sound_on() const {
    return keys::Music.read(engine().store()) != kSoundOff;
}

void Sound_Toggle::Btn_Sound() {
    // Saved before the loop because Click takes no argument and reads the setting itself. Any
    // value other than 1 counts as on, so a stored 5 becomes 1 at the first press.
    keys::Music.write(engine().store(), sound_on() ? kSoundOff : kSoundOn);
    // Hidden sources too: music switched off in the menu stays off when its object shows.
    for (Component* c : engine().world().find_components(Music_Click::static_type(), true))
        static_cast<Music_Click*>(c)->Click();
    show();
}

void Sound_Toggle::show() {
    if (Text* label = Label.get())
        label->set_text(sound_on() ? On_Text : Off_Text);
}

}  // namespace vexo
