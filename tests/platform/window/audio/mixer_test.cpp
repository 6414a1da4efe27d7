/*
 * Checks the synthesized sounds and the Mixer that plays them, without any audio device. Tests
 * post start, stop and volume commands, call mix to advance playback by a number of samples, then
 * inspect the returned buffer and the list of active voices. Time moves only through mix, so
 * lengths, loop periods and positions can be checked to the exact sample.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/window/audio/mixer.h"
#include "platform/window/audio/synth.h"

namespace vexo::window {
namespace {

// One second is 8000 samples, so the music has to last at least 32000 samples and each other sound
// at most 8000.
constexpr int kRate = 8000;

class MixerTest : public ::testing::Test {
  protected:
    std::vector<float> mix(int samples) {
        // Filled with 99, far above full scale, so a sample that mix failed to write would stand
        // out in loudest().
        std::vector<float> out(size_t(samples), 99.0f);
        mixer.mix(out.data(), samples);
        return out;
    }
    static float loudest(const std::vector<float>& samples) {
        float peak = 0;
        for (float s : samples)
            peak = std::max(peak, std::abs(s));
        return peak;
    }
    // The period is in seconds and matters for loops; left at 0, a loop repeats at the sound's own
    // length.
    void start(uint32_t voice, SoundKind sound, float volume = 1, bool loop = false,
               double period = 0) {
        mixer.post({MixCommand::Type::Start, voice, sound, volume, loop, period});
    }
    static int length_of(SoundKind sound) { return int(synthesize(sound, kRate).size()); }

    Mixer mixer{kRate};
};

TEST_F(MixerTest, EverySoundIsShortAndAudibleAndTheMusicLoopsForSeconds) {
    for (int kind = 0; kind < kSoundKindCount; ++kind) {
        const SoundKind sound = SoundKind(kind);
        SCOPED_TRACE(std::string(to_string(sound)));
        const std::vector<float> samples = synthesize(sound, kRate);
        EXPECT_GT(loudest(samples), 0.05f);
        EXPECT_LE(loudest(samples), 1.0f);
        if (sound == SoundKind::Music) {
            EXPECT_GE(samples.size(), size_t(4 * kRate));
            EXPECT_LT(std::abs(samples.back()), 0.01f) << "no click where the loop joins";
        } else {
            EXPECT_LE(samples.size(), size_t(kRate));
        }
    }
}

TEST_F(MixerTest, NothingToPlayIsSilence) {
    EXPECT_EQ(loudest(mix(256)), 0.0f) << "the buffer is overwritten, not added to";
}

TEST_F(MixerTest, AOneShotPlaysOnceAndEndsByItself) {
    start(7, SoundKind::Coin);
    EXPECT_GT(loudest(mix(256)), 0.05f);
    ASSERT_EQ(mixer.voices().size(), 1u);
    EXPECT_EQ(mixer.voices()[0].voice, 7u);
    // 256 samples have been played already, so mixing a full length more is sure to run past the
    // end.
    mix(length_of(SoundKind::Coin));
    EXPECT_TRUE(mixer.voices().empty());
    EXPECT_EQ(loudest(mix(256)), 0.0f);
}

TEST_F(MixerTest, ALoopRepeatsAtItsPeriodUntilStopped) {
    const int shot = length_of(SoundKind::Shot);
    const int period = shot * 2;  // the shot, then as long again of silence
    // The period is converted from samples to seconds: twice the shot's length divided by 8000.
    start(1, SoundKind::Shot, 1, true, double(period) / kRate);
    const std::vector<float> first = mix(period);
    // first holds cycle 0 and this buffer holds cycles 1 to 3, so the comparison at offset period
    // * 2 sets cycle 3 against cycle 0. A drift of even one sample per loop would add up and show
    // there.
    const std::vector<float> later = mix(period * 3);
    EXPECT_GT(loudest(first), 0.05f);
    EXPECT_EQ(loudest({first.begin() + shot, first.end()}), 0.0f) << "padded with silence";
    EXPECT_TRUE(std::equal(first.begin(), first.end(), later.begin() + period * 2))
        << "the third repeat is the first again";
    ASSERT_EQ(mixer.voices().size(), 1u);

    mixer.post({MixCommand::Type::Stop, 1});
    EXPECT_EQ(loudest(mix(256)), 0.0f);
    EXPECT_TRUE(mixer.voices().empty());
}

TEST_F(MixerTest, MusicLoopsAtItsOwnLength) {
    start(1, SoundKind::Music, 1, true);
    // Two whole loops bring the position back to 0, and the remaining 100 samples leave it at 100.
    mix(length_of(SoundKind::Music) * 2 + 100);
    ASSERT_EQ(mixer.voices().size(), 1u);
    EXPECT_EQ(mixer.voices()[0].position, 100u);
}

TEST_F(MixerTest, VolumeScalesAVoiceAndZeroIsSilence) {
    start(1, SoundKind::Hit, 1);
    const float full = loudest(mix(400));
    start(1, SoundKind::Hit, 0.5f);  // the same voice again: from the start
    // Both peaks come from the same first 400 samples, so the volume is the only difference
    // between them.
    const float half = loudest(mix(400));
    EXPECT_NEAR(half, full / 2, 1e-6);
    mixer.post({MixCommand::Type::SetVolume, 1, SoundKind::Hit, 0});
    EXPECT_EQ(loudest(mix(400)), 0.0f);
    EXPECT_EQ(mixer.voices().size(), 1u) << "silent, not stopped";
}

TEST_F(MixerTest, StartsBeyondTheLastFreeVoiceAreDropped) {
    // Each number is new, so no start merely restarts an earlier voice, and looping music never
    // ends to free a slot. The five starts past kMaxVoices therefore find nothing free.
    for (uint32_t voice = 1; voice <= Mixer::kMaxVoices + 5; ++voice)
        start(voice, SoundKind::Music, 1, true);
    mix(16);
    EXPECT_EQ(mixer.voices().size(), size_t(Mixer::kMaxVoices));
    const std::vector<float> loud = mix(4000);
    EXPECT_LE(loudest(loud), 1.0f) << "a crowd is clamped to full scale";
}

}  // namespace
}  // namespace vexo::window
