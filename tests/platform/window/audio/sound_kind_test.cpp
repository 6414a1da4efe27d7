#include <gtest/gtest.h>

#include "platform/window/audio/sound_kind.h"

namespace vexo::window {
namespace {

struct KindCase {
    const char* clip;
    const char* object;
    bool loop;
    float clip_length;
    SoundKind kind;
};

TEST(SoundKind, ChosenByClipObjectAndLoop) {
    const KindCase cases[] = {
        // The scenes' own sources.
        {"startup_theme", "Music", true, 0, SoundKind::Music},
        {"menu_theme", "Music", true, 0, SoundKind::Music},
        {"music_city_gameplay", "GamePlaySound", true, 96, SoundKind::Music},
        {"sfx_robot_blaster", "Shoot_Sound", false, 0.35f, SoundKind::Shot},
        {"sfx_vehicle_gun_loop", "Shoot_Sound2", true, 0.4f, SoundKind::Shot},
        {"sfx_coin_pickup", "Coin_Sound", false, 0.5f, SoundKind::Coin},
        {"sfx_enemy_explosion", "EnemyBlast", false, 1.2f, SoundKind::Hit},
        // A source known by its object's name only.
        {"", "Power_Fly_Sound", false, 1, SoundKind::Power},
        {"", "Button_Sound", false, 0.1f, SoundKind::Click},
        // Names we do not know: a long loop is music, anything else a click.
        {"ambience", "Wind", true, 30, SoundKind::Music},
        {"ambience", "Wind", true, 0, SoundKind::Music},
        {"beep", "Thing", true, 1, SoundKind::Click},
        {"beep", "Thing", false, 30, SoundKind::Click},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(std::string(c.clip) + " on " + c.object);
        EXPECT_EQ(to_string(sound_for(c.clip, c.object, c.loop, c.clip_length)), to_string(c.kind));
    }
}

}  // namespace
}  // namespace vexo::window
