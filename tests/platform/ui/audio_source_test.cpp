/*
 * Checks an AudioSource through its playing state, its clip time and its resulting volume. Sources
 * are made under one Level object, so a test can also switch them off through the parent. Clip
 * time moves with the engine's frames, 0.25 s each at time scale 1, and the expected times are
 * sums of those steps.
 */
#include <functional>

#include "platform/render/audio_source.h"
#include "ui_test_support.h"

namespace vexo::testing {
namespace {

class Audio : public UiWorld {
  protected:
    GameObject& level = world.create_object("Level");
    // As a scene loads it: fields first, then the object comes to life.
    AudioSource& make_source(float clip_length, bool loop, bool play_on_awake) {
        GameObject& o = world.create_unborn("Music", &level);
        AudioSource& s = o.add_component<AudioSource>();
        s.clip = "theme";
        s.clip_length = clip_length;
        s.loop = loop;
        s.play_on_awake = play_on_awake;
        // play_on_awake takes effect here, so it must already be set.
        world.bring_to_life(o);
        return s;
    }
};

TEST_F(Audio, PlayOnAwakeStartsWhenEnabledAndOnlyThen) {
    AudioSource& quiet = make_source(1, false, false);
    EXPECT_FALSE(quiet.is_playing());
    AudioSource& music = make_source(1, false, true);
    EXPECT_TRUE(music.is_playing());
    EXPECT_EQ(music.playback_time(), 0);
}

TEST_F(Audio, ClipTimeAdvancesPerFrameAndEndsOrWrapsAtTheClipLength) {
    struct Case {
        const char* what;
        float clip_length;
        bool loop;
        int frames;
        bool playing;
        float time;
    };
    // Three frames reach 0.75 of a 1 s clip, and the fourth reaches the end, which stops the clip
    // and puts its time back to 0. A looping clip keeps the remainder: five frames make 1.25 and
    // leave 0.25. Length 0 sets no end, so 100 frames run on to 25 s.
    const Case cases[] = {
        {"before the end", 1, false, 3, true, 0.75f},
        {"at the end it stops", 1, false, 4, false, 0},
        {"and stays stopped", 1, false, 9, false, 0},
        {"looping wraps", 1, true, 5, true, 0.25f},
        {"looping exactly at the end", 1, true, 4, true, 0},
        {"no length never ends", 0, false, 100, true, 25},
        {"a clip shorter than a frame", 0.1f, false, 1, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AudioSource& s = make_source(c.clip_length, c.loop, true);
        engine.run_frames(uint64_t(c.frames));
        EXPECT_EQ(s.is_playing(), c.playing);
        EXPECT_FLOAT_EQ(s.playback_time(), c.time);
        // Removed at once, so the next case runs with its own source only.
        world.destroy_immediate(s.game_object());
    }
}

TEST_F(Audio, PauseHoldsTheTimeAndStopRewinds) {
    // With length 0 the clip never ends by itself, so only the calls below change its state.
    AudioSource& s = make_source(0, false, false);
    call(s, "play");
    engine.run_frames(2);
    call(s, "pause");
    EXPECT_FALSE(s.is_playing());
    EXPECT_TRUE(s.is_paused());
    engine.run_frames(3);
    EXPECT_FLOAT_EQ(s.playback_time(), 0.5f);
    call(s, "un_pause");
    engine.step_frame();
    EXPECT_TRUE(s.is_playing());
    EXPECT_FLOAT_EQ(s.playback_time(), 0.75f);

    call(s, "stop");
    EXPECT_FALSE(s.is_playing());
    EXPECT_EQ(s.playback_time(), 0);
    call(s, "un_pause");
    EXPECT_FALSE(s.is_playing()) << "un_pause only resumes a paused clip";

    call(s, "play");
    engine.run_frames(2);
    call(s, "play");
    EXPECT_EQ(s.playback_time(), 0) << "play starts from the beginning";
    // Playing a paused source also clears the pause, so no un_pause is needed.
    call(s, "pause");
    call(s, "play");
    EXPECT_TRUE(s.is_playing());
    EXPECT_FALSE(s.is_paused());
}

TEST_F(Audio, DisablingOrDeactivatingStopsPlayback) {
    struct Case {
        const char* what;
        std::function<void(AudioSource&)> off, on;
    };
    // The last case acts on the parent, so its functions ignore the source they are given and
    // reach the fixture's level instead.
    const Case cases[] = {
        {"component disabled", [](AudioSource& s) { s.set_enabled(false); },
         [](AudioSource& s) { s.set_enabled(true); }},
        {"object inactive", [](AudioSource& s) { s.game_object().set_active(false); },
         [](AudioSource& s) { s.game_object().set_active(true); }},
        {"parent inactive", [&](AudioSource&) { level.set_active(false); },
         [&](AudioSource&) { level.set_active(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // s.play() starts the clip with either setting, so stopping is checked for both. Only what
        // happens on switching back on depends on play_on_awake.
        for (bool play_on_awake : {false, true}) {
            AudioSource& s = make_source(0, false, play_on_awake);
            s.play();
            engine.run_frames(2);
            c.off(s);
            EXPECT_FALSE(s.is_playing());
            EXPECT_EQ(s.playback_time(), 0);
            engine.step_frame();
            EXPECT_EQ(s.playback_time(), 0);
            c.on(s);
            EXPECT_EQ(s.is_playing(), play_on_awake)
                << "re-enabling replays only with play_on_awake";
            EXPECT_EQ(s.playback_time(), 0);
            world.destroy_immediate(s.game_object());
        }
    }
}

TEST_F(Audio, PausedSourceThatIsDisabledComesBackStopped) {
    AudioSource& s = make_source(0, false, false);
    s.play();
    engine.step_frame();
    s.pause();
    // Disabling must drop the pause as well, or the un_pause below would resume the clip.
    s.set_enabled(false);
    s.set_enabled(true);
    s.un_pause();
    EXPECT_FALSE(s.is_playing());
}

TEST_F(Audio, PlayWhileInactiveIsReportedAndIgnored) {
    AudioSource& s = make_source(0, false, false);
    // The source itself stays enabled and is inactive only through its parent. The warning gives
    // its full path and its clip.
    level.set_active(false);
    s.play();
    EXPECT_FALSE(s.is_playing());
    EXPECT_EQ(warnings_with({"/Level/Music", "\"theme\"", "disabled or inactive"}), 1u);
}

TEST_F(Audio, TimeStandsStillAtTimeScaleZero) {
    AudioSource& s = make_source(0, false, true);
    engine.clock().set_time_scale(0);
    // The frames pass without any scaled time, so the clip stays at 0 but still counts as playing.
    engine.run_frames(3);
    EXPECT_EQ(s.playback_time(), 0);
    EXPECT_TRUE(s.is_playing());
}

TEST_F(Audio, EffectiveVolumeIsSilentWhenMutedAndWithinZeroToOne) {
    AudioSource& s = make_source(0, false, false);
    struct Case {
        float volume;
        bool mute;
        float expected;
    };
    // Volumes outside the range are clamped, 1.5 to 1 and -1 to 0, and mute gives 0 whatever the
    // volume is.
    const Case cases[] = {{0.5f, false, 0.5f}, {0.5f, true, 0}, {1.5f, false, 1}, {-1, false, 0}};
    for (const Case& c : cases) {
        s.volume = c.volume;
        s.mute = c.mute;
        EXPECT_FLOAT_EQ(s.effective_volume(), c.expected) << c.volume << (c.mute ? " muted" : "");
    }
}

}  // namespace
}  // namespace vexo::testing
