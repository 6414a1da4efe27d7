#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/window/audio/sound_kind.h"

namespace vexo::window {

// What the main thread asks of the mixer. A voice is named by an id the caller picks.
struct MixCommand {
    enum class Type { Start, Stop, SetVolume };
    Type type = Type::Start;
    uint32_t voice = 0;
    SoundKind sound = SoundKind::Click;
    float volume = 1;
    // Start: with `loop`, the sound repeats every `period_seconds` (its own length when 0;
    // silence pads a longer period, a shorter one cuts it).
    bool loop = false;
    double period_seconds = 0;
};

// A voice as the mixer last left it.
struct VoiceState {
    uint32_t voice = 0;
    SoundKind sound = SoundKind::Click;
    float volume = 0;
    bool loop = false;
    size_t position = 0;  // in samples
    bool operator==(const VoiceState&) const = default;
};

// Mixes the synthesized sounds into a mono float stream. post() may be called from any
// thread; mix() and voices() belong to the one thread that mixes (SDL's audio callback),
// and take the posted commands, in order, at the start of each mix.
class Mixer {
  public:
    static constexpr int kMaxVoices = 32;

    explicit Mixer(int sample_rate);

    int sample_rate() const { return sample_rate_; }
    void post(const MixCommand& command);
    void mix(float* out, int samples);
    std::vector<VoiceState> voices() const;

  private:
    struct Voice {
        bool active = false;
        uint32_t id = 0;
        SoundKind sound = SoundKind::Click;
        float volume = 0;
        bool loop = false;
        size_t period = 0;
        size_t position = 0;
    };

    void apply(const MixCommand& command);
    Voice* find(uint32_t id);

    const int sample_rate_;
    std::array<std::vector<float>, kSoundKindCount> sounds_;  // fixed once built

    std::mutex mutex_;
    std::vector<MixCommand> posted_;  // under the mutex

    // The mixing thread's own.
    std::vector<MixCommand> taken_;
    std::array<Voice, kMaxVoices> voices_;
};

}  // namespace vexo::window
