/*
 * Checks how audio sources in an engine turn into mixer voices. A test changes a source, steps the
 * engine, lets SourceVoices update and then mixes by hand. The mixer takes posted changes during a
 * mix, so its list of voices is current only after one. A mix also moves the voices on by the
 * samples asked for, so sound time passes apart from engine time. The last test does the same with
 * a real host and its menu scene.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/host.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/key_value_store.h"
#include "platform/render/audio_source.h"
#include "platform/window/audio/source_voices.h"

namespace vexo::window {
namespace {

// At 8000 samples a second, the 400 samples of a default loudness() call are 50 ms.
constexpr int kRate = 8000;

// An engine with hand-made sources; each step updates the voices as the front-end does
// after a simulation step, and the test mixes in place of the audio thread.
class SourceVoicesTest : public ::testing::Test {
  protected:
    SourceVoicesTest() { engine.diagnostics().quiet = true; }

    // The returned source lives in the engine's world, so the reference is not to be used once its
    // object is destroyed.
    AudioSource& make_source(const std::string& name, const std::string& clip, bool loop,
                             float clip_length) {
        GameObject& object = engine.world().create_unborn(name);
        AudioSource& source = object.add_component<AudioSource>();
        source.clip = clip;
        source.loop = loop;
        source.clip_length = clip_length;
        engine.world().bring_to_life(object);
        return source;
    }
    // The engine steps first, so the update sees the state that frame left behind, such as a
    // one-shot that has just ended.
    void step(SourceVoices& voices) {
        engine.step_frame();
        voices.update(engine);
    }
    // How loud the next stretch of output is.
    float loudness(int samples = 400) {
        std::vector<float> out(static_cast<size_t>(samples));
        mixer.mix(out.data(), samples);
        float peak = 0;
        for (float s : out)
            peak = std::max(peak, std::abs(s));
        return peak;
    }
    // Lists the sounds of the voices the mixer holds, at the cost of one mixed sample, so
    // positions read afterwards include it.
    std::vector<SoundKind> playing() {
        loudness(1);  // the mixer takes what was posted
        std::vector<SoundKind> kinds;
        for (const VoiceState& voice : mixer.voices())
            kinds.push_back(voice.sound);
        return kinds;
    }

    Engine engine{EngineOptions{1, 1 / 60.0f}};
    // Declared before the voices, which are built on it: members are made in this order and
    // destroyed in reverse.
    Mixer mixer{kRate};
    SourceVoices voices{mixer, false};
};

TEST_F(SourceVoicesTest, ASourceThatStartsPlayingStartsAVoiceOfItsSound) {
    AudioSource& coin = make_source("Coin_Sound", "sfx_coin_pickup", false, 0.5f);
    step(voices);
    EXPECT_TRUE(playing().empty()) << "not playing yet";
    coin.play();
    step(voices);
    EXPECT_EQ(playing(), std::vector{SoundKind::Coin});
    EXPECT_GT(loudness(), 0.05f);
}

struct SilenceCase {
    const char* what;
    std::function<void(AudioSource&, Engine&)> set_up;
    bool muted = false;  // --mute
};

TEST_F(SourceVoicesTest, WhatTheGameMutesMakesSilence) {
    const SilenceCase cases[] = {
        {"a muted source", [](AudioSource& s, Engine&) { s.mute = true; }},
        {"volume zero", [](AudioSource& s, Engine&) { s.volume = 0; }},
        {"a disabled source", [](AudioSource& s, Engine&) { s.set_enabled(false); }},
        {"an inactive object", [](AudioSource& s, Engine&) { s.game_object().set_active(false); }},
        {"music switched off", [](AudioSource&, Engine& e) { e.store().set_int("Music", 1); }},
        {"--mute", [](AudioSource&, Engine&) {}, true},
    };
    for (const SilenceCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A mixer and voices of its own for each case, so no voice carries over and the mute flag
        // can differ.
        Mixer case_mixer{kRate};
        SourceVoices case_voices{case_mixer, c.muted};
        GameObject& object = engine.world().create_object(std::string("Music ") + c.what);
        AudioSource& music = object.add_component<AudioSource>();
        music.clip = "menu_theme";
        music.loop = true;
        music.play();
        // Runs after play(), so the silence comes from the setting and not from a source that was
        // never started.
        c.set_up(music, engine);
        engine.step_frame();
        case_voices.update(engine);
        std::vector<float> out(400);
        case_mixer.mix(out.data(), 400);
        // Silence means that there is no voice at all, not a voice mixed at volume zero.
        EXPECT_TRUE(case_mixer.voices().empty());
        EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float s) { return s == 0; }));
        // The cases share one engine. A music switch left at 1 would silence the "--mute" case
        // too, and it would pass without the flag doing anything.
        engine.world().destroy_immediate(object);
        engine.store().set_int("Music", 0);
    }
}

TEST_F(SourceVoicesTest, MusicSwitchedOffLeavesTheEffectsOn) {
    // The stored value 1 means music off and 0 means on.
    engine.store().set_int("Music", 1);
    make_source("Music", "menu_theme", true, 0).play();
    make_source("Coin_Sound", "sfx_coin_pickup", false, 0.5f).play();
    step(voices);
    EXPECT_EQ(playing(), std::vector{SoundKind::Coin});
}

TEST_F(SourceVoicesTest, ALoopingMusicSourceLoopsAndAStoppedSourceStops) {
    AudioSource& music = make_source("GamePlaySound", "music_city_gameplay", true, 96);
    music.play();
    step(voices);
    ASSERT_EQ(playing(), std::vector{SoundKind::Music});
    EXPECT_TRUE(mixer.voices()[0].loop);
    // Twenty seconds in which game time and sound time move together: each round is 60 steps and
    // then 8000 samples.
    for (int second = 0; second < 20; ++second) {
        for (int frame = 0; frame < 60; ++frame)
            step(voices);
        loudness(kRate);
    }
    EXPECT_EQ(playing(), std::vector{SoundKind::Music}) << "still on after its loop came round";
    EXPECT_GT(loudness(), 0.01f);

    music.stop();
    step(voices);
    EXPECT_TRUE(playing().empty());
    EXPECT_EQ(loudness(), 0.0f);
}

TEST_F(SourceVoicesTest, AOneShotEndsWithItsClipAndStartsOverWhenPlayedAgain) {
    AudioSource& shot = make_source("Shoot_Sound", "sfx_robot_blaster", false, 0.35f);
    shot.play();
    step(voices);
    // 600 samples are 75 ms, well inside the 0.35 s clip, so the second play() comes while the
    // first shot still sounds.
    loudness(600);
    shot.play();  // the next shot before this one is over
    step(voices);
    ASSERT_EQ(playing(), std::vector{SoundKind::Shot});
    // A restarted voice has moved on by the single sample that playing() mixed, while one that had
    // just run on would be past 600.
    EXPECT_LT(mixer.voices()[0].position, 10u) << "started over";
    // 30 steps are half a second, longer than the 0.35 s clip. Hardly any samples are mixed
    // meanwhile, so it is the end of the source, seen by the update, that stops the voice.
    for (int frame = 0; frame < 30; ++frame)
        step(voices);
    EXPECT_FALSE(shot.is_playing());
    EXPECT_TRUE(playing().empty());
}

TEST_F(SourceVoicesTest, AVolumeChangeReachesThePlayingVoice) {
    AudioSource& music = make_source("Music", "menu_theme", true, 0);
    music.play();
    step(voices);
    loudness(100);
    music.volume = 0.25f;
    step(voices);
    ASSERT_EQ(playing(), std::vector{SoundKind::Music});
    EXPECT_EQ(mixer.voices()[0].volume, 0.25f);
    // Over 100 samples have been mixed since the start; a voice begun anew by the volume change
    // would be near 1.
    EXPECT_GT(mixer.voices()[0].position, 50u) << "it goes on where it was";
}

TEST_F(SourceVoicesTest, ADestroyedSourceStopsItsVoice) {
    AudioSource& music = make_source("Music", "menu_theme", true, 0);
    music.play();
    step(voices);
    ASSERT_EQ(playing().size(), 1u);
    // The music reference is dead after this line. The source was never stopped, so the next
    // update has to end the voice from its absence alone.
    engine.world().destroy_immediate(music.game_object());
    step(voices);
    EXPECT_TRUE(playing().empty());
}

// The real menu: its music starts by itself, and the game's music switch silences it.
TEST(SourceVoicesInTheGame, TheMenuMusicPlaysUnlessSwitchedOff) {
    for (int music_setting : {0, 1}) {
        SCOPED_TRACE(music_setting);
        HostOptions options;
        options.log_to_stdout = false;
        std::string error;
        auto host = Host::create(options, error);
        ASSERT_TRUE(host) << error;
        Engine& engine = host->engine();
        // Both values are stored before the scene loads, so its music already starts under the
        // setting being tested.
        engine.store().set_int("Policy", 1);
        engine.store().set_int("Music", music_setting);
        ASSERT_EQ(engine.scenes().load_now("MainMenu"), "");
        Mixer mixer{kRate};
        SourceVoices voices{mixer, false};
        for (int frame = 0; frame < 10; ++frame) {
            engine.step_frame();
            voices.update(engine);
        }
        std::vector<float> out(400);
        mixer.mix(out.data(), 400);
        // Read after the mix, since the voices posted during the ten frames reach the mixer only
        // there.
        const std::vector<VoiceState> playing = mixer.voices();
        if (music_setting == 0) {
            ASSERT_EQ(playing.size(), 1u);
            EXPECT_EQ(playing[0].sound, SoundKind::Music);
        } else {
            EXPECT_TRUE(playing.empty());
        }
    }
}

}  // namespace
}  // namespace vexo::window
