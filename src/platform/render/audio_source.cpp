/*
 * Keeps a clip's play state and moves its time forward by the frame time on each update. At most
 * one of the playing and paused flags is set, and both are clear when stopped. Enabling may start
 * the clip, and disabling stops it and rewinds.
 */
#include "platform/render/audio_source.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

namespace vexo {

namespace {
// Clip time is a sum of frame times; this keeps a 0.5 s clip from outliving 30 frames of
// 1/60 s by a rounding error.
constexpr double kEndTolerance = 1e-6;
}  // namespace

void AudioSource::describe(TypeBuilder<AudioSource>& t) {
    t.name("AudioSource")
        .field("clip", &AudioSource::clip)
        .field("clip_length", &AudioSource::clip_length)
        .field("loop", &AudioSource::loop)
        .field("play_on_awake", &AudioSource::play_on_awake)
        .field("mute", &AudioSource::mute)
        .field("volume", &AudioSource::volume)
        .method("play", &AudioSource::play)
        .method("pause", &AudioSource::pause)
        .method("un_pause", &AudioSource::un_pause)
        .method("stop", &AudioSource::stop);
}

void AudioSource::play() {
    if (!is_active_and_enabled()) {
        engine().diagnostics().warn(
            fmt::format("AudioSource on {} cannot play \"{}\" while disabled or inactive",
                        game_object().path(), clip));
        return;
    }
    time_ = 0;
    playing_ = true;
    paused_ = false;
}

void AudioSource::pause() {
    // Without this check, pausing a stopped source would mark it paused, and un_pause would then
    // start it.
    if (!playing_)
        return;
    playing_ = false;
    paused_ = true;
}

void AudioSource::un_pause() {
    if (!paused_)
        return;
    paused_ = false;
    playing_ = true;
}

void AudioSource::stop() {
    time_ = 0;
    playing_ = false;
    paused_ = false;
}

float AudioSource::effective_volume() const {
    // Muting leaves the volume field alone, so unmuting brings the old level back.
    return mute ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

void AudioSource::on_enable() {
    if (play_on_awake)
        play();
}

void AudioSource::on_disable() {
    stop();
}

void AudioSource::update() {
    if (!playing_)
        return;
    time_ += engine().clock().delta_time();
    const double length = clip_length;
    // A clip without an end leaves here every time, which also keeps a zero length away from fmod.
    if (length <= 0 || time_ + kEndTolerance < length)
        return;
    if (!loop) {
        stop();
        return;
    }
    // Keeps the overshoot: a 0.5 s clip at 1.2 s goes on from 0.2 s.
    time_ = std::fmod(time_, length);
    // A time a hair below the length passes the end test but fmod leaves it as it is; without this
    // the next frame would wrap again.
    if (time_ + kEndTolerance >= length)
        time_ = 0;
}

}  // namespace vexo
