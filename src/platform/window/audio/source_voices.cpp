/*
 * Compares the world's audio sources with a table of running voices and posts the differences to
 * the mixer. An update clears the seen marks, marks each audible source while posting any start or
 * volume change it needs, and then stops the voices left unmarked. The table remembers the last
 * posted volume and playback time, which is what changes and restarts are judged by.
 */
#include "platform/window/audio/source_voices.h"

#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/key_value_store.h"
#include "platform/render/audio_source.h"

namespace vexo::window {

namespace {

// The saved setting the game's music switch writes: 1 is off.
constexpr const char* kMusicSetting = "Music";
// Playback times are sums of frame times.
constexpr float kTimeTolerance = 1e-5f;

// Index 3 with generation 2 gives 0x0000000300000002, so the same index with another generation is
// another source.
uint64_t key_of(const AudioSource& source) {
    const Handle handle = source.handle();
    return uint64_t(handle.index) << 32 | handle.generation;
}

}  // namespace

bool SourceVoices::audible(const AudioSource& source, SoundKind sound, bool music_off) const {
    if (muted_ || !source.is_playing() || source.effective_volume() <= 0)
        return false;
    return !(sound == SoundKind::Music && music_off);
}

// Serves restarts too: the voice number stays the same, so the mixer gets another Start for it.
// Storing the posted volume keeps the next update from posting it again.
void SourceVoices::start(Tracked& tracked, const AudioSource& source, SoundKind sound) {
    MixCommand command;
    command.type = MixCommand::Type::Start;
    command.voice = tracked.voice;
    command.sound = sound;
    command.volume = source.effective_volume();
    command.loop = source.loop;
    // A looping effect repeats at its clip's length; the music at its own.
    if (source.loop && sound != SoundKind::Music && source.clip_length > 0)
        command.period_seconds = source.clip_length;
    mixer_.post(command);
    tracked.volume = command.volume;
}

void SourceVoices::update(Engine& engine) {
    const bool music_off = engine.store().get_int(kMusicSetting, 0) == 1;
    const bool time_moved = engine.clock().delta_time() > 0;
    for (auto& [key, tracked] : tracked_)
        tracked.seen = false;

    for (Component* component : engine.world().find_components(AudioSource::static_type(), false)) {
        const auto& source = static_cast<const AudioSource&>(*component);
        const SoundKind sound =
            sound_for(source.clip, source.game_object().name(), source.loop, source.clip_length);
        // Left unmarked, the source loses its entry below; when heard again it counts as new and
        // gets a new voice number.
        if (!audible(source, sound, music_off))
            continue;
        auto [it, is_new] = tracked_.try_emplace(key_of(source));
        Tracked& tracked = it->second;
        tracked.seen = true;
        // With steps of 0.016 s, 0.500 then 0.516 goes on, while 0.500 then 0.016 is a restart,
        // and so is 0.016 twice. If game time stood still, an equal time is no restart. Loops are
        // left out, so play() on one already sounding posts no new Start.
        const float time = source.playback_time();
        // play() again while playing starts the clip over: its time goes back, or fails
        // to move on although the game time did.
        const bool restarted =
            !source.loop && (time + kTimeTolerance < tracked.playback_time ||
                             (time_moved && time <= tracked.playback_time + kTimeTolerance));
        // Tested first, since a new entry's stored time of 0 could pass for a restart.
        if (is_new) {
            tracked.voice = ++next_voice_;
            start(tracked, source, sound);
        } else if (restarted) {
            start(tracked, source, sound);
        } else if (source.effective_volume() != tracked.volume) {
            tracked.volume = source.effective_volume();
            mixer_.post({MixCommand::Type::SetVolume, tracked.voice, sound, tracked.volume});
        }
        tracked.playback_time = time;
    }

    for (auto it = tracked_.begin(); it != tracked_.end();) {
        if (it->second.seen) {
            ++it;
            continue;
        }
        // Posted before the erase, which discards the voice number.
        mixer_.post({MixCommand::Type::Stop, it->second.voice});
        it = tracked_.erase(it);
    }
}

}  // namespace vexo::window
