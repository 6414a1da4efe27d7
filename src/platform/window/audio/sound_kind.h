#pragma once

#include <string>
#include <string_view>

namespace vexo::window {

// The few sounds the front-end makes, each synthesized once at start-up.
enum class SoundKind { Music, Shot, Hit, Coin, Click, Power };
inline constexpr int kSoundKindCount = 6;

std::string_view to_string(SoundKind kind);

// Picks the sound for an AudioSource from what it is: its clip's name, its object's name,
// and for a clip named like nothing we know, a long loop is music and anything else a
// click.
SoundKind sound_for(std::string_view clip, std::string_view object_name, bool loop,
                    float clip_length);

}  // namespace vexo::window
