/*
 * Blows up a crate through MeshExploder and checks what becomes of its renderers and of the
 * fragments thrown. The lid is a child of the crate, so hiding has to reach a renderer below the
 * object that carries the exploder. Each test gets a fresh scene with six fragments, speed 4 and a
 * lifetime of 1 s, changes those fields before it calls explode(), and lets time pass through
 * steps().
 */
#include <gtest/gtest.h>

#include "platform/packages/mesh_exploder.h"
#include "platform/packages/package_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"

namespace vexo {
namespace {

class Exploder : public testing_support::PackageWorld {
  protected:
    GameObject& crate = object("Crate", {2, 1, 0});
    GameObject& lid = object("Lid", {2, 2, 0}, &crate);
    MeshRenderer& body_mesh = crate.add_component<MeshRenderer>();
    MeshRenderer& lid_mesh = lid.add_component<MeshRenderer>();
    MeshExploder& exploder = crate.add_component<MeshExploder>();

    void SetUp() override {
        exploder.fragment_count = 6;
        exploder.speed = 4;
        exploder.lifetime = 1;
    }
};

TEST_F(Exploder, HidesEveryRendererAndThrowsFragmentsOutwards) {
    EXPECT_EQ(exploder.explode(), 6);
    EXPECT_TRUE(exploder.exploded());
    EXPECT_FALSE(body_mesh.enabled());
    EXPECT_FALSE(lid_mesh.enabled());
    EXPECT_TRUE(crate.active_self()) << "the object itself stays, only unseen";

    auto pieces = exploder.fragments();
    ASSERT_EQ(pieces.size(), 6u);
    Vec3 sum;
    for (GameObject* piece : pieces) {
        EXPECT_EQ(piece->parent(), nullptr);
        auto* body = piece->get_component<Rigidbody>();
        ASSERT_NE(body, nullptr);
        EXPECT_NEAR(body->velocity.length(), 4, 1e-4f);
        // Six velocities of length 4 thrown one way would add up to a length of 24, so a sum
        // shorter than 4 means they largely cancel out.
        sum += body->velocity;
    }
    // Spread all round rather than thrown one way.
    EXPECT_LT(sum.length(), 4.0f);
    steps(1);
    for (GameObject* piece : pieces)
        EXPECT_NE(piece->position(), Vec3(2, 1, 0));
}

TEST_F(Exploder, ASecondRequestThrowsNothingUntilRestored) {
    exploder.explode();
    // The return value counts the pieces thrown by this call, so it is 0 while the object is
    // already exploded, and the first six stay listed.
    EXPECT_EQ(exploder.explode(), 0);
    EXPECT_EQ(exploder.fragments().size(), 6u);

    exploder.restore();
    EXPECT_FALSE(exploder.exploded());
    EXPECT_TRUE(body_mesh.enabled());
    EXPECT_TRUE(lid_mesh.enabled());
}

TEST_F(Exploder, RestoreLeavesRenderersHiddenBeforeTheExplosionHidden) {
    // Restoring has to bring back the state from before the explosion, not simply enable whatever
    // renderers it finds.
    lid_mesh.set_enabled(false);
    exploder.explode();
    exploder.restore();
    EXPECT_TRUE(body_mesh.enabled());
    EXPECT_FALSE(lid_mesh.enabled());
}

TEST_F(Exploder, FragmentsAreGoneAfterTheirLifetimeEvenWhenTheObjectIsDeactivated) {
    exploder.explode();
    auto pieces = exploder.fragments();
    crate.set_active(false);
    // 45 steps are 0.9 s, just short of the 1 s lifetime, and ten more make 1.1 s. The exploder
    // sits on the deactivated crate, so the countdown must not need the crate to be active.
    steps(45);
    EXPECT_EQ(exploder.fragments().size(), 6u);
    steps(10);
    EXPECT_TRUE(exploder.fragments().empty());
}

TEST_F(Exploder, FragmentsAreCopiesOfTheTemplateWhenOneIsSet) {
    GameObject& shard = make_template("Shard");
    exploder.fragment_template = Ref<GameObject>(shard);
    exploder.lifetime = 0;
    exploder.explode();
    for (GameObject* piece : exploder.fragments()) {
        EXPECT_EQ(piece->name(), "Shard");
        // make_template() gives its root one child, so a count of 1 shows that the copy includes
        // what hangs below the template.
        EXPECT_EQ(piece->child_count(), 1u);
        EXPECT_FALSE(piece->is_template());
    }
    steps(200);
    EXPECT_EQ(exploder.fragments().size(), 6u) << "lifetime 0 keeps them";
}

TEST_F(Exploder, WithoutFragmentsItStillHidesTheObject) {
    for (int count : {0, -3}) {
        SCOPED_TRACE(count);
        // Without this the second count would meet an object that is already exploded, and its 0
        // would prove nothing about the count.
        exploder.restore();
        exploder.fragment_count = count;
        EXPECT_EQ(exploder.explode(), 0);
        EXPECT_TRUE(exploder.exploded());
        EXPECT_FALSE(body_mesh.enabled());
        EXPECT_TRUE(exploder.fragments().empty());
    }
}

TEST_F(Exploder, StaticRequestUsesTheObjectsExploderWhenItHasOne) {
    // The static form reports whether the object had an exploder to trigger, not how many pieces
    // flew.
    EXPECT_TRUE(MeshExploder::explode(crate));
    EXPECT_TRUE(exploder.exploded());
    GameObject& plain = object("Plain");
    EXPECT_FALSE(MeshExploder::explode(plain));
}

TEST_F(Exploder, CallableByNameFromSceneData) {
    const MethodInfo* m = MeshExploder::static_type().find_method("explode");
    ASSERT_NE(m, nullptr);
    m->call(exploder, Value());
    EXPECT_TRUE(exploder.exploded());
}

}  // namespace
}  // namespace vexo
