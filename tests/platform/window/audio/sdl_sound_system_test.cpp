/*
 * Runs the sound system on SDL's dummy and disk drivers, so what the device plays can be checked
 * without a sound card. The fixture puts one looping music source in an engine; a test creates the
 * system, steps the engine and then lets the system follow the sources. DiskAudio has to exist
 * before the system is created, since SDL picks its driver from the environment. Its file is read
 * back as floats and judged by the peak.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/render/audio_source.h"
#include "platform/window/audio/sound_system.h"
#include "support/offscreen_gl.h"

namespace vexo::window {
namespace {

// SDL's "disk" audio driver writes what the device plays to a file: our mono floats, as
// the device asks for them in real time.
class DiskAudio {
  public:
    DiskAudio()
        : path_(std::filesystem::temp_directory_path() /
                ("vexo-audio-" + std::to_string(getpid()) + ".raw")) {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", path_.c_str(), 1);
    }
    ~DiskAudio() {
        // The environment outlives this object, so the dummy driver is put back or a later test
        // would write to the disk file.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::filesystem::remove(path_);
    }
    // The first `count` samples played, waiting for the device to get that far (a few
    // seconds at most, then what there is).
    std::vector<float> samples(size_t count) const {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        std::error_code error;
        while (std::filesystem::file_size(path_, error) < count * sizeof(float) &&
               std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::vector<float> out(count);
        std::ifstream file(path_, std::ios::binary);
        file.read(reinterpret_cast<char*>(out.data()), std::streamsize(count * sizeof(float)));
        // gcount is the number of bytes really read, so a short file gives fewer samples and a
        // cut-off float is dropped: 10 bytes make 2 samples.
        out.resize(size_t(file.gcount()) / sizeof(float));
        return out;
    }

  private:
    std::filesystem::path path_;
};

// A wave swings both ways, hence the absolute value. An empty list gives 0, the same as silence,
// so callers check that samples arrived first.
float loudest(const std::vector<float>& samples) {
    float peak = 0;
    for (float s : samples)
        peak = std::max(peak, std::abs(s));
    return peak;
}

class SoundSystemTest : public ::testing::Test {
  protected:
    SoundSystemTest() {
        testing::prefer_headless_sdl_drivers();
        engine.diagnostics().quiet = true;
        // The source is filled in before its object is brought to life, so play_on_awake is
        // already set by then.
        GameObject& object = engine.world().create_unborn("Music");
        AudioSource& music = object.add_component<AudioSource>();
        music.clip = "menu_theme";
        music.loop = true;
        music.play_on_awake = true;
        engine.world().bring_to_life(object);
    }
    Engine engine;
};

TEST_F(SoundSystemTest, OpensOnTheDummyDriverAndFollowsTheSources) {
    std::string error;
    auto sound = SoundSystem::create(false, error);
    ASSERT_TRUE(sound) << error;
    for (int frame = 0; frame < 5; ++frame) {
        engine.step_frame();
        sound->update(engine);
    }
}

TEST_F(SoundSystemTest, TheDevicePlaysTheMusicAndNothingWhenMuted) {
    constexpr size_t kSamples = 48000 / 4;  // a quarter second
    for (bool muted : {false, true}) {
        SCOPED_TRACE(muted ? "muted" : "sound on");
        // Declared before the sound system and so destroyed after it: the file is removed once the
        // system is gone.
        DiskAudio disk;
        std::string error;
        auto sound = SoundSystem::create(muted, error);
        ASSERT_TRUE(sound) << error;
        engine.step_frame();
        sound->update(engine);
        const std::vector<float> played = disk.samples(kSamples);
        ASSERT_EQ(played.size(), kSamples);
        if (muted)
            EXPECT_EQ(loudest(played), 0.0f);
        else
            EXPECT_GT(loudest(played), 0.01f);
    }
}

// A full-screen ad or the app in the background holds the sound: silence, not the music.
TEST_F(SoundSystemTest, AHeldDevicePlaysNothing) {
    DiskAudio disk;
    std::string error;
    auto sound = SoundSystem::create(false, error);
    ASSERT_TRUE(sound) << error;
    // The hold comes before the first update, so no music can get into the file ahead of it.
    sound->set_held(true);
    engine.step_frame();
    sound->update(engine);
    const std::vector<float> played = disk.samples(48000 / 4);
    ASSERT_FALSE(played.empty());
    EXPECT_EQ(loudest(played), 0.0f);
}

}  // namespace
}  // namespace vexo::window
