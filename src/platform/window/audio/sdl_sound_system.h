#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "platform/window/audio/mixer.h"
#include "platform/window/audio/sound_system.h"
#include "platform/window/audio/source_voices.h"

namespace vexo::window {

// The sound system on an SDL audio device: SDL's audio thread mixes in its callback, the
// main thread only posts the voices' starts and stops.
class SdlSoundSystem final : public SoundSystem {
  public:
    static constexpr int kSampleRate = 48000;

    // Null with `error` when SDL's audio or its device does not start.
    static std::unique_ptr<SdlSoundSystem> open(bool muted, std::string& error);
    ~SdlSoundSystem() override;
    SdlSoundSystem(const SdlSoundSystem&) = delete;
    SdlSoundSystem& operator=(const SdlSoundSystem&) = delete;

    void update(Engine& engine) override;
    void set_held(bool held) override;
    bool held() const { return held_; }

  private:
    explicit SdlSoundSystem(bool muted);
    static void SDLCALL fill(void* self, Uint8* stream, int bytes);

    Mixer mixer_;
    SourceVoices voices_;
    SDL_AudioDeviceID device_ = 0;
    bool held_ = false;
};

}  // namespace vexo::window
