#include "menus/sound_toggle.h"

#include "gameplay/saved_keys.h"
#include "menus/menus_fixture.h"
#include "menus/startup_screens.h"
#include "platform/engine/key_value_store.h"
#include "platform/render/audio_source.h"
#include "platform/ui/text.h"

namespace vexo {
namespace {

using testing::MenusFixture;

// A music source (switched by the saved setting) that is hidden, and the button with its
// label on a screen that opens after the setting was stored.
class SoundToggleTest : public MenusFixture {
  protected:
    void open_screen(int32_t stored) {
        keys::Music.write(engine.store(), stored);
        GameObject& music = object("Music", nullptr, false);
        source = &music.add_component<AudioSource>();
        music.add_component<Music_Click>();
        label = &object("Label").add_component<Text>();
        toggle = &make<Sound_Toggle>("Sound", [&](Sound_Toggle& t, GameObject&) {
            t.Label = label;
            t.On_Text = "on";
            t.Off_Text = "off";
        });
    }

    AudioSource* source = nullptr;
    Text* label = nullptr;
    Sound_Toggle* toggle = nullptr;
};

TEST_F(SoundToggleTest, APressSwitchesTheSettingAndTheSourcesAtOnce) {
    struct Case {
        int32_t stored;
        const char* shown;
        int32_t after_press;
        bool source_after;
        const char* shown_after;
    };
    // Only 1 silences; a value no button writes plays, so it shows on and a press mutes.
    for (Case c : {Case{0, "on", 1, false, "off"}, Case{1, "off", 0, true, "on"},
                   Case{7, "on", 1, false, "off"}}) {
        SCOPED_TRACE(c.stored);
        engine.world().unload_everything();
        open_screen(c.stored);
        EXPECT_EQ(label->text, c.shown) << "shown as stored when the screen opens";
        toggle->Btn_Sound();
        EXPECT_EQ(keys::Music.read(engine.store()), c.after_press);
        EXPECT_EQ(source->enabled(), c.source_after) << "a hidden source follows at once";
        EXPECT_EQ(label->text, c.shown_after);
    }
}

}  // namespace
}  // namespace vexo
