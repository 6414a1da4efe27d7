#pragma once

#include <gtest/gtest.h>

#include "platform/engine/engine.h"

namespace vexo::testing_support {

// An engine whose frames are one physics step long (0.02 s), so that "N frames" and
// "N fixed steps" are the same count in the movement tests.
class PackageWorld : public ::testing::Test {
  protected:
    static constexpr double kStep = 0.02;
    Engine engine{EngineOptions{1, kStep}};
    World& world = engine.world();
    Input& input = engine.input();

    PackageWorld() {
        engine.clock().set_fixed_step(kStep);
        engine.diagnostics().quiet = true;
    }

    void steps(int n) { engine.run_frames(uint64_t(n)); }
    GameObject& object(std::string name, Vec3 at = {}, GameObject* parent = nullptr) {
        GameObject& o = world.create_object(std::move(name), parent);
        o.set_position(at);
        return o;
    }
    // A template with one child, as wrecks and fragments are made in scene data.
    GameObject& make_template(std::string name) {
        GameObject& root = world.create_unborn(name);
        world.create_unborn(name + " part", &root);
        world.make_template(root);
        return root;
    }
};

inline void expect_near(Vec3 a, Vec3 b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

}  // namespace vexo::testing_support
