/*
 * Opens a mono float device from which SDL's audio thread pulls samples out of the mixer, while
 * update() reaches the same mixer through the voices. Both threads thus share the mixer, so the
 * device has to close before the members are destroyed. Holding pauses the device and leaves the
 * voices as they are.
 */
#include "platform/window/audio/sdl_sound_system.h"

#include <fmt/format.h>

namespace vexo::window {

namespace {
// About 20 ms at 48 kHz: short enough that a shot sounds with its frame.
constexpr Uint16 kCallbackSamples = 1024;
}  // namespace

std::unique_ptr<SoundSystem> SoundSystem::create(bool muted, std::string& error) {
    return SdlSoundSystem::open(muted, error);
}

SdlSoundSystem::SdlSoundSystem(bool muted) : mixer_(kSampleRate), voices_(mixer_, muted) {}

std::unique_ptr<SdlSoundSystem> SdlSoundSystem::open(bool muted, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = fmt::format("SDL audio does not start: {}", SDL_GetError());
        return nullptr;
    }
    // Made before the device opens, because the callback gets this heap address as its userdata.
    // Returning the pointer moves ownership, not the object.
    std::unique_ptr<SdlSoundSystem> system(new SdlSoundSystem(muted));
    SDL_AudioSpec wanted{};
    wanted.freq = kSampleRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 1;
    wanted.samples = kCallbackSamples;
    wanted.callback = &SdlSoundSystem::fill;
    wanted.userdata = system.get();
    // No changes allowed: SDL converts our mono floats to whatever the device wants.
    system->device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    // device_ is 0 here, so the destructor returns early and the audio subsystem is quit just
    // once.
    if (system->device_ == 0) {
        error = fmt::format("no audio device opens: {}", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    SDL_PauseAudioDevice(system->device_, 0);
    return system;
}

SdlSoundSystem::~SdlSoundSystem() {
    if (device_ == 0)
        return;
    SDL_CloseAudioDevice(device_);  // waits for a running callback
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlSoundSystem::update(Engine& engine) {
    voices_.update(engine);
}

void SdlSoundSystem::set_held(bool held) {
    if (held == held_)
        return;
    held_ = held;
    SDL_PauseAudioDevice(device_, held ? 1 : 0);
}

// SDL counts bytes and the mixer samples: 4096 bytes are 1024 floats.
void SDLCALL SdlSoundSystem::fill(void* self, Uint8* stream, int bytes) {
    auto* system = static_cast<SdlSoundSystem*>(self);
    system->mixer_.mix(reinterpret_cast<float*>(stream), bytes / int(sizeof(float)));
}

}  // namespace vexo::window
