#pragma once

#include <vector>

#include "platform/window/audio/sound_kind.h"

namespace vexo::window {

// The sound's samples, mono, in -1..1: a fraction of a second for the effects, and a
// few bars that loop without a seam for the music.
std::vector<float> synthesize(SoundKind kind, int sample_rate);

}  // namespace vexo::window
