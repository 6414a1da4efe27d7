/*
 * Synthesizes every sound once at construction, then plays them through a fixed set of voices.
 * Other threads only append commands to posted_ under the mutex; mix() takes that batch, applies
 * it to the voices, and adds each active voice into the output. The voices and taken_ have no
 * lock, so they must stay with the mixing thread.
 */
#include "platform/window/audio/mixer.h"

#include <algorithm>

#include "platform/window/audio/synth.h"

namespace vexo::window {

namespace {
// Several loud sounds at once stay below full scale most of the time; the clamp catches
// the rest.
constexpr float kMasterGain = 0.7f;
}  // namespace

Mixer::Mixer(int sample_rate) : sample_rate_(sample_rate) {
    for (int kind = 0; kind < kSoundKindCount; ++kind)
        sounds_[size_t(kind)] = synthesize(SoundKind(kind), sample_rate);
    // Room for 64 commands up front, so the vectors don't allocate on the mixing thread or under
    // the lock until a batch outgrows that.
    posted_.reserve(64);
    taken_.reserve(64);
}

void Mixer::post(const MixCommand& command) {
    std::lock_guard lock(mutex_);
    posted_.push_back(command);
}

Mixer::Voice* Mixer::find(uint32_t id) {
    for (Voice& voice : voices_)
        if (voice.active && voice.id == id)
            return &voice;
    return nullptr;
}

void Mixer::apply(const MixCommand& command) {
    // Start on an id that is still active reuses its voice and begins again from position 0; Stop
    // and SetVolume for an unknown id do nothing.
    Voice* voice = find(command.voice);
    switch (command.type) {
        case MixCommand::Type::Start: {
            if (!voice) {
                auto free = std::find_if(voices_.begin(), voices_.end(),
                                         [](const Voice& v) { return !v.active; });
                if (free == voices_.end())
                    return;  // every voice busy: this sound is dropped
                voice = &*free;
            }
            const size_t length = sounds_[size_t(command.sound)].size();
            // In samples, rounded down: 0.5 s at 48000 Hz gives 24000. A result of 0 falls back to
            // the sound's own length below.
            const size_t period = size_t(command.period_seconds * sample_rate_);
            *voice = {true,
                      command.voice,
                      command.sound,
                      command.volume,
                      command.loop,
                      period > 0 ? period : length,
                      0};
            break;
        }
        case MixCommand::Type::Stop:
            if (voice)
                voice->active = false;
            break;
        case MixCommand::Type::SetVolume:
            if (voice)
                voice->volume = command.volume;
            break;
    }
}

void Mixer::mix(float* out, int samples) {
    {
        std::lock_guard lock(mutex_);
        // Swapping keeps the lock short and hands the emptied vector back to post() with its
        // capacity.
        taken_.swap(posted_);
    }
    for (const MixCommand& command : taken_)
        apply(command);
    taken_.clear();

    std::fill(out, out + samples, 0.0f);
    for (Voice& voice : voices_) {
        if (!voice.active)
            continue;
        const std::vector<float>& sound = sounds_[size_t(voice.sound)];
        const float gain = voice.volume * kMasterGain;
        for (int i = 0; i < samples; ++i) {
            // Checked before each sample, so a voice that ends exactly with the buffer stays
            // active until the next mix. A period of 0 means an empty sound, which frees its voice
            // even when looping.
            if (voice.position >= voice.period) {
                if (!voice.loop || voice.period == 0) {
                    voice.active = false;
                    break;
                }
                voice.position = 0;
            }
            // Past the sound's end the voice adds silence: 100 samples with a period of 150 leave
            // 50 silent before the loop restarts.
            if (voice.position < sound.size())
                out[i] += sound[voice.position] * gain;
            ++voice.position;
        }
    }
    for (int i = 0; i < samples; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

std::vector<VoiceState> Mixer::voices() const {
    std::vector<VoiceState> states;
    for (const Voice& voice : voices_)
        if (voice.active)
            states.push_back({voice.id, voice.sound, voice.volume, voice.loop, voice.position});
    return states;
}

}  // namespace vexo::window
