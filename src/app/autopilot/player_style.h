#pragma once

#include "platform/engine/random.h"

namespace vexo::autopilot {

// How one player differs from another: the knobs a simulated population turns. The
// defaults are the bot `vexo play --autopilot` has always been, draw for draw, so a seed
// plays the same run with or without them.
struct PlayerStyle {
    // Scales every rest between two actions (0.5: twice as quick).
    float reaction = 1;
    // Degrees either side of straight ahead within which the target counts as aimed at.
    float aim_cone = 8;
    // Scale the waits between two super powers and between two form changes.
    float power_gap = 1;
    float form_gap = 1;
    // Game seconds after which a level that has not ended is given up.
    double patience = 600;
    // Scales the chance of taking any ad offer (0: never, 2: twice as often, capped at
    // always).
    float offer_appetite = 1;
};

// A yes-or-no for an ad offer: today's odds are `yes_from <= draw < yes_to` of a draw in
// [0, of). With the default appetite the draw is exactly that one; otherwise one uniform
// draw against the scaled chance, so a choice always costs the stream one draw.
inline bool decide_offer(Random& random, int of, int yes_from, int yes_to, float appetite) {
    if (appetite == 1) {
        const int draw = random.range(0, of);
        return draw >= yes_from && draw < yes_to;
    }
    const float chance = float(yes_to - yes_from) / float(of) * appetite;
    return random.value() < chance;
}

}  // namespace vexo::autopilot
