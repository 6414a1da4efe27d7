#pragma once

#include "platform/engine/math.h"

namespace vexo::window::world {

// The light and air of the city: a high sun from the side, a soft ambient fill, and haze
// that blends far things into the sky.
struct WorldLook {
    Vec3 sky_color{0.62f, 0.78f, 0.94f};
    Vec3 sun_direction{0.5f, -0.8f, -0.3f};  // the way the light travels
    Vec3 sun_color{1.0f, 0.96f, 0.88f};
    Vec3 ambient_color{0.42f, 0.45f, 0.5f};
    float fog_start = 80;  // metres from the eye
    float fog_end = 450;
};

}  // namespace vexo::window::world
