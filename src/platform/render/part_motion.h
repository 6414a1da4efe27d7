#pragma once

#include "platform/render/render_enum.h"

namespace vexo {

// How a part of a model moves with what its object does: limbs swing while the object
// walks, a coin or a rotor spins, an effect pulses. The front-end derives the movement
// from game time and the object's state; the game never sees it.
enum class PartMotion { None, LeftLeg, RightLeg, LeftArm, RightArm, Spin, Rotor, Pulse };

template <>
struct RenderEnum<PartMotion> {
    static constexpr const char* kind = "motion";
    static constexpr std::array<std::pair<PartMotion, const char*>, 8> names{{
        {PartMotion::None, "none"},
        {PartMotion::LeftLeg, "left_leg"},
        {PartMotion::RightLeg, "right_leg"},
        {PartMotion::LeftArm, "left_arm"},
        {PartMotion::RightArm, "right_arm"},
        {PartMotion::Spin, "spin"},
        {PartMotion::Rotor, "rotor"},
        {PartMotion::Pulse, "pulse"},
    }};
};

template <>
struct ValueTraits<PartMotion> : RenderEnumTraits<PartMotion> {};

}  // namespace vexo
