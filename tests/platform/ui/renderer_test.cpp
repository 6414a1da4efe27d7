/*
 * Checks that both renderer kinds can be handled through their Renderer base, and how they share
 * materials. The fixture keeps two Material components on child objects of an assets object, and
 * the renderers refer to them without owning them. The tests fill slots by field name or by direct
 * assignment, then destroy a material, offer a wrong component type, and switch drawing on and
 * off.
 */
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "ui_test_support.h"

namespace vexo::testing {
namespace {

// assets must be declared first, because the two material objects are created as its children.
class Rendering : public UiWorld {
  protected:
    GameObject& assets = world.create_object("Assets");
    Material& metal = world.create_object("Metal", &assets).add_component<Material>();
    Material& paint = world.create_object("Paint", &assets).add_component<Material>();
};

TEST_F(Rendering, RenderersOfEitherKindAreFoundAsRendererWithTheirMaterials) {
    GameObject& crate = world.create_object("Crate");
    MeshRenderer& mesh = crate.add_component<MeshRenderer>();
    GameObject& hero = world.create_object("Hero");
    hero.add_component<SkinnedMeshRenderer>();

    // The lookup names the base type, so it has to match a component whose actual type derives
    // from it.
    Renderer* crate_renderer = crate.get_component<Renderer>();
    Renderer* hero_renderer = hero.get_component<Renderer>();
    ASSERT_TRUE(crate_renderer && hero_renderer);
    EXPECT_EQ(crate_renderer, &mesh);
    EXPECT_EQ(hero_renderer->type().name(), "SkinnedMeshRenderer");

    // The list carries component handles in slot order. A failure ends the test here, since later
    // lines dereference the materials in these slots.
    ASSERT_EQ(write(*crate_renderer, "materials",
                    Value(ValueList{Value(metal.handle()), Value(paint.handle())})),
              "");
    EXPECT_EQ(crate_renderer->material_count(), 2u);
    EXPECT_EQ(crate_renderer->material(), &metal);
    EXPECT_EQ(crate_renderer->material(1), &paint);
    EXPECT_EQ(crate_renderer->material(2), nullptr);

    // Direct assignment takes Refs instead of handles. paint sits in slot 0 here and in slot 1 on
    // the crate, so a color set through one renderer must show through the other.
    hero_renderer->materials = {Ref<Material>(&paint)};
    hero_renderer->material()->color = Vec3(1, 0, 0);
    EXPECT_EQ(crate_renderer->material(1)->color, Vec3(1, 0, 0)) << "materials are shared";

    // Neither renderer's list is edited, yet both lookups of paint must now give null while metal
    // stays in slot 0. The paint reference must not be used after this call.
    world.destroy_immediate(paint.game_object());
    EXPECT_EQ(crate_renderer->material(1), nullptr) << "a destroyed material reads as none";
    EXPECT_EQ(hero_renderer->material(), nullptr);
    EXPECT_EQ(crate_renderer->material(), &metal);
}

TEST_F(Rendering, MaterialSlotsAcceptOnlyMaterials) {
    MeshRenderer& mesh = world.create_object("Crate").add_component<MeshRenderer>();
    Probe& not_a_material = world.create_object("Game").add_component<Probe>();
    // The first entry is valid, so the error has to point at index 1, and the whole list is
    // refused: not even metal is kept.
    std::string error = write(
        mesh, "materials", Value(ValueList{Value(metal.handle()), Value(not_a_material.handle())}));
    EXPECT_NE(error.find("[1]: expected a Material component"), std::string::npos) << error;
    EXPECT_TRUE(mesh.materials.empty());
}

TEST_F(Rendering, MaterialFieldsAreWrittenByName) {
    EXPECT_EQ(write(metal, "main_texture", Value("steel")), "");
    EXPECT_EQ(write(metal, "main_texture_offset", Value(Vec3(0.5f, 0.25f, 0))), "");
    EXPECT_EQ(write(metal, "color", Value(Vec3(0.2f, 0.4f, 0.6f))), "");
    EXPECT_EQ(metal.main_texture, "steel");
    EXPECT_EQ(metal.main_texture_offset, Vec3(0.5f, 0.25f, 0));
    EXPECT_EQ(metal.color, Vec3(0.2f, 0.4f, 0.6f));
    EXPECT_EQ(paint.color, Vec3::one()) << "an untinted material is white";
}

TEST_F(Rendering, RendererIsDrawnWhileEnabledAndActiveAndCanBeSwitchedByName) {
    GameObject& crate = world.create_object("Crate");
    Renderer& r = crate.add_component<MeshRenderer>();
    EXPECT_TRUE(r.is_drawn());
    call(r, "set_enabled", Value(false));
    EXPECT_FALSE(r.is_drawn());
    // Enabled again first, so that only the inactive object can explain the false below.
    call(r, "set_enabled", Value(true));
    crate.set_active(false);
    EXPECT_FALSE(r.is_drawn());
}

}  // namespace
}  // namespace vexo::testing
