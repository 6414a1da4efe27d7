/*
 * Checks the matrices of part_motion by sending chosen points through them instead of comparing
 * matrix elements. For a limb, the top end is the joint and must stay put, while the bottom end is
 * the foot or hand whose path shows the swing.
 */
#include "platform/window/world/body_motion.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vexo::window::world {
namespace {

// The height of 0.7 goes with the 0.35 in top_of and bottom_of, which is half of it; change them
// together.
ModelPart limb(PartMotion motion) {
    ModelPart part;
    part.size = {0.2f, 0.7f, 0.2f};
    part.motion = motion;
    return part;
}

// Where the limb's two ends go, in the part's centred space.
Vec3 top_of(const Mat4& m) {
    return m.transform_point({0, 0.35f, 0});
}
Vec3 bottom_of(const Mat4& m) {
    return m.transform_point({0, -0.35f, 0});
}

TEST(PartMotion, LegsSwingOppositeWaysAboutTheirHips) {
    BodyMotion walking;
    walking.walk = 1;
    walking.walk_phase = 3.14159265f / 2;  // the stride at its widest
    const Mat4 left = part_motion(limb(PartMotion::LeftLeg), walking);
    const Mat4 right = part_motion(limb(PartMotion::RightLeg), walking);
    EXPECT_LT(distance(top_of(left), {0, 0.35f, 0}), 1e-5f);
    EXPECT_LT(distance(top_of(right), {0, 0.35f, 0}), 1e-5f);
    // The foot is 0.7 from the hip, so 0.3 along z means a lean of more than 25 degrees (0.3 / 0.7
    // = 0.43, the sine).
    EXPECT_GT(std::fabs(bottom_of(left).z), 0.3f);
    EXPECT_LT(bottom_of(left).z * bottom_of(right).z, 0);

    // With a default BodyMotion the leg stays where the model puts it.
    BodyMotion standing;
    EXPECT_LT(distance(bottom_of(part_motion(limb(PartMotion::LeftLeg), standing)), {0, -0.35f, 0}),
              1e-5f);
}

TEST(PartMotion, RaisedArmsPointForward) {
    BodyMotion shooting;
    shooting.arms_up = 1;
    for (PartMotion arm : {PartMotion::LeftArm, PartMotion::RightArm}) {
        const Mat4 m = part_motion(limb(arm), shooting);
        EXPECT_LT(distance(top_of(m), {0, 0.35f, 0}), 1e-5f);
        EXPECT_GT(bottom_of(m).z, 0.6f);  // the hand ahead of the shoulder (forward is +z)
    }
}

TEST(PartMotion, SpinningPartsTurnAboutTheVerticalWithGameTime) {
    ModelPart coin;
    coin.motion = PartMotion::Spin;
    BodyMotion at;
    at.time = 0.75f;  // a quarter turn at 120 degrees a second is 0.75 s
    const Mat4 m = part_motion(coin, at);
    EXPECT_LT(distance(m.transform_point({0, 1, 0}), {0, 1, 0}), 1e-5f);
    // The absolute value accepts a turn in either direction.
    EXPECT_NEAR(std::fabs(m.transform_point({1, 0, 0}).z), 1, 1e-4f);
    EXPECT_LT(distance(part_motion(coin, BodyMotion{}).transform_point({1, 0, 0}), {1, 0, 0}),
              1e-5f);
}

}  // namespace
}  // namespace vexo::window::world
