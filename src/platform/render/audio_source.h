#pragma once

#include <string>

#include "platform/engine/component.h"

namespace vexo {

// Plays a clip, as observable state: whether it plays and how far it is. Time moves with
// scaled game time, and only while the source is active and enabled; disabling the
// component or deactivating its object stops it. With `play_on_awake` it starts every
// time it becomes enabled.
class AudioSource : public Reflected<AudioSource> {
  public:
    static void describe(TypeBuilder<AudioSource>& t);

    std::string clip;
    float clip_length = 0;  // seconds; 0 (or less) is a clip without an end
    bool loop = false;
    bool play_on_awake = false;
    bool mute = false;
    float volume = 1;

    // From the start, also when already playing or paused. Refused with a warning while
    // the source is disabled or its object inactive: it would be stopped anyway.
    void play();
    void pause();
    void un_pause();  // only resumes a paused clip
    void stop();

    bool is_playing() const { return playing_; }
    bool is_paused() const { return paused_; }
    float playback_time() const { return float(time_); }
    // What a mixer would apply: 0 when muted, else the volume within 0..1.
    float effective_volume() const;

    void on_enable() override;
    void update() override;
    void on_disable() override;

  private:
    double time_ = 0;
    bool playing_ = false;
    bool paused_ = false;
};

}  // namespace vexo
