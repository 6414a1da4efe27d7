#pragma once

#include <cstdint>
#include <unordered_map>

#include "platform/window/audio/mixer.h"

namespace vexo {
class AudioSource;
class Engine;
}  // namespace vexo

namespace vexo::window {

// Keeps one mixer voice per audible AudioSource: starts it when the source starts (or
// starts again), changes its volume, and stops it when the source stops, is muted, is
// disabled or goes away. A source is audible while it plays with a volume above zero,
// unless everything is muted (--mute) or it is music and the player switched music off
// (the saved "Music" setting is 1). Main thread, after each simulation step.
class SourceVoices {
  public:
    SourceVoices(Mixer& mixer, bool muted) : mixer_(mixer), muted_(muted) {}

    void update(Engine& engine);

  private:
    struct Tracked {
        uint32_t voice = 0;
        float volume = 0;
        float playback_time = 0;
        bool seen = false;
    };

    bool audible(const AudioSource& source, SoundKind sound, bool music_off) const;
    void start(Tracked& tracked, const AudioSource& source, SoundKind sound);

    Mixer& mixer_;
    const bool muted_;
    std::unordered_map<uint64_t, Tracked> tracked_;  // by the source's handle
    uint32_t next_voice_ = 0;
};

}  // namespace vexo::window
