/*
 * Tests how render components are read from scene JSON. A test hands the inside of an object list
 * to build(), which writes it as Looks.json into the test's own folder and loads it through
 * JsonSceneSource; the answer is an error text, empty on success. The first test reads the loaded
 * shapes, models and cameras back, including values the JSON leaves out. The table test feeds in
 * one mistake at a time and expects its reason, and no object left in the world.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/model.h"
#include "platform/render/register_render_types.h"
#include "platform/scene_data/json_scene_source.h"

namespace vexo {
namespace {

using ::testing::HasSubstr;

// One scene file in a fresh folder, loaded into a fresh engine.
class RenderSceneDataTest : public ::testing::Test {
  protected:
    void SetUp() override {
        register_render_types();
        // Process id and test name keep tests that run at the same time out of each other's
        // folders. The name of a table test contains a slash, as in
        // "RefusesTheSceneNamingThePlace/unknown_shape", so the folder is nested and
        // create_directories has to make its parents too.
        dir_ = std::filesystem::temp_directory_path() /
               ("vexo_render_data_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    // GoogleTest calls this after a failed assertion as well, so the folder is removed then too.
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Faults of building a scene of `objects` (the JSON list's inside); "" when it loads.
    std::string build(const std::string& objects) {
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before the source reads it.
        std::ofstream(dir_ / "Looks.json")
            << R"({"scene": "Looks", "objects": [)" << objects << "]}";
        JsonSceneSource source(dir_.string());
        return source.build(engine_, "Looks");
    }

    std::filesystem::path dir_;
    Engine engine_;
};

TEST_F(RenderSceneDataTest, LoadsShapesModelsAndCameras) {
    // Crate describes its shape directly, while Hero refers to the Model by the id of the object
    // that carries it. The second part leaves out its material so that the default can be checked.
    const std::string error = build(R"(
        {"id": "robot_model", "name": "RobotModel", "components": [{"type": "Model", "fields": {
            "parts": [{"shape": "capsule", "offset": [0, 1, 0], "size": [0.5, 0.9, 0.5],
                       "motion": "left_leg", "material": -1, "color": [1, 0, 0]},
                      {"shape": "box", "striped": true}]}}]},
        {"name": "Crate", "components": [{"type": "MeshRenderer", "fields": {
            "shape": "cylinder", "size": [2, 1, 2], "offset": [0, 0.5, 0], "striped": true}}]},
        {"name": "Hero", "components": [{"type": "MeshRenderer",
                                         "fields": {"model": {"ref": "robot_model"}}}]},
        {"name": "Eye", "components": [{"type": "Camera", "fields": {
            "field_of_view": 45, "near_plane": 0.1, "far_plane": 300, "depth": 2}}]})");
    ASSERT_EQ(error, "");
    World& world = engine_.world();
    auto* crate = world.find_path("/Crate")->get_component<MeshRenderer>();
    EXPECT_EQ(crate->shape, ShapeKind::Cylinder);
    EXPECT_EQ(crate->size, (Vec3{2, 1, 2}));
    EXPECT_EQ(crate->offset, (Vec3{0, 0.5f, 0}));
    EXPECT_TRUE(crate->striped);
    // Crate names no model, so the reference stays empty.
    EXPECT_EQ(crate->model.get(), nullptr);

    const Model* model = world.find_path("/Hero")->get_component<MeshRenderer>()->model.get();
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->parts.size(), 2u);
    EXPECT_EQ(model->parts[0].shape, ShapeKind::Capsule);
    EXPECT_EQ(model->parts[0].motion, PartMotion::LeftLeg);
    // The lowest value accepted; the table below has -2 refused.
    EXPECT_EQ(model->parts[0].material, -1);
    EXPECT_EQ(model->parts[1].material, 0);  // the renderer's first material by default
    EXPECT_TRUE(model->parts[1].striped);

    const auto* eye = world.find_path("/Eye")->get_component<Camera>();
    EXPECT_FLOAT_EQ(eye->field_of_view, 45);
    EXPECT_FLOAT_EQ(eye->near_plane, 0.1f);
    EXPECT_FLOAT_EQ(eye->far_plane, 300);
    EXPECT_FLOAT_EQ(eye->depth, 2);
}

// A scene with a mistake in it. The fault is looked for as a part of the message, so a row may
// give the reason without the place.
struct BadLook {
    const char* what;
    std::string objects;
    std::string fault;  // the place and the reason
};

// Places count from 0: "/objects/0/components/0/fields/shape" is the shape field of the first
// object's first component. The row with id "a" refers to its own object, which exists but has no
// Model, so it fails on the component; the next row fails on the id itself. Two rows quote the
// full list of shape or motion names and must be changed when a name is added.
const BadLook kBadLooks[] = {
    {"unknown shape",
     R"({"name": "A", "components": [{"type": "MeshRenderer", "fields": {"shape": "blob"}}]})",
     "/objects/0/components/0/fields/shape: unknown shape \"blob\" (box, sphere, capsule, "
     "cylinder, plane)"},
    {"shape that is no text",
     R"({"name": "A", "components": [{"type": "MeshRenderer", "fields": {"shape": 3}}]})",
     "/objects/0/components/0/fields/shape: expected a text"},
    {"model that names no model",
     R"({"id": "a", "name": "A", "components": [{"type": "MeshRenderer",
         "fields": {"model": {"ref": "a"}}}]})",
     "/objects/0/components/0/fields/model: object \"a\" has no Model component"},
    {"model that names a missing id",
     R"({"name": "A", "components": [{"type": "MeshRenderer",
         "fields": {"model": {"ref": "robot"}}}]})",
     "no object or component has the id \"robot\""},
    {"unknown shape of a part",
     R"({"name": "M", "components": [{"type": "Model", "fields": {
         "parts": [{"shape": "box"}, {"shape": "cone"}]}}]})",
     "unknown shape \"cone\""},
    {"unknown motion of a part",
     R"({"name": "M", "components": [{"type": "Model", "fields": {
         "parts": [{"motion": "wave"}]}}]})",
     "unknown motion \"wave\" (none, left_leg, right_leg, left_arm, right_arm, spin, rotor, "
     "pulse)"},
    {"part material below -1",
     R"({"name": "M", "components": [{"type": "Model", "fields": {"parts": [{"material": -2}]}}]})",
     "material is an index of the renderer's materials"},
    {"negative part size",
     R"({"name": "M", "components": [{"type": "Model", "fields": {
         "parts": [{"size": [1, -1, 1]}]}}]})",
     "a part's size cannot be negative"},
    {"misspelt part member",
     R"({"name": "M", "components": [{"type": "Model", "fields": {"parts": [{"colour": [1, 0, 0]}]}}]})",
     "unknown member \"colour\" of ModelPart"},
};

// The parameter comes through WithParamInterface because the fixture already derives from Test;
// TestWithParam would bring in a second Test base.
class BadLookTest : public RenderSceneDataTest, public ::testing::WithParamInterface<BadLook> {};

TEST_P(BadLookTest, RefusesTheSceneNamingThePlace) {
    const std::string error = build(GetParam().objects);
    EXPECT_THAT(error, HasSubstr("Looks.json: "));
    EXPECT_THAT(error, HasSubstr(GetParam().fault));
    // Rows such as the unknown shape hold an object that is itself well formed, and a fault in its
    // fields must still leave the world empty.
    EXPECT_EQ(engine_.world().object_count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, BadLookTest, ::testing::ValuesIn(kBadLooks),
                         [](const ::testing::TestParamInfo<BadLook>& info) {
                             // Each character that is no letter or digit becomes an underscore, so
                             // "part material below -1" turns into "part_material_below__1". Rows
                             // need names that still differ after this.
                             std::string name;
                             for (const char* p = info.param.what; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

}  // namespace
}  // namespace vexo
