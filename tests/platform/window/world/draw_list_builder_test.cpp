/*
 * Tests how a world becomes a draw list: which camera gives the view, how limbs swing from frame
 * to frame, and which shapes, colours and patterns come out. The camera and walking tests make
 * their objects in code on a bare engine; the later ones load the game's scenes through a host.
 * Either way the world is set up, changed or run, then DrawListBuilder::build fills a DrawList and
 * the test reads it back. The fixtures for walking and for the real scenes keep one builder across
 * builds, as successive frames would.
 */
#include "platform/window/world/draw_list_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game_in_window.h"
#include "gameplay/game_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/packages/third_person.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/register_render_types.h"

namespace vexo::window::world {
namespace {

constexpr float kAspect = 16.0f / 9.0f;

// The tolerance bounds the distance between the points, not the difference on each axis.
bool near(Vec3 a, Vec3 b, float tolerance = 1e-3f) {
    return distance(a, b) < tolerance;
}

// Elements are addressed by row, then column, so the last column tells where the middle of a shape
// lands.
Vec3 translation_of(const Mat4& m) {
    return {m.at(0, 3), m.at(1, 3), m.at(2, 3)};
}

// ---- Cameras, on objects made in code --------------------------------------------------

struct CameraCase {
    const char* what;
    // Three cameras A, B, C: depth, object active, component enabled.
    float depth[3];
    // Object and component have separate switches, and either one alone takes a camera out of the
    // choice.
    bool active[3];
    bool enabled[3];
    int shown;  // index of the camera whose view is used; -1: the default view
};

// In the two rows where B is switched off, B has the highest depth, 5, so C with 2 must win over A
// with 0. In the last row A and B fall out by their objects and C by its component, which leaves
// no camera at all.
const CameraCase kCameraCases[] = {
    {"highest depth wins", {0, 5, 2}, {true, true, true}, {true, true, true}, 1},
    {"first of equal depths", {3, 3, 1}, {true, true, true}, {true, true, true}, 0},
    {"inactive object does not count", {0, 5, 2}, {true, false, true}, {true, true, true}, 2},
    {"disabled camera does not count", {0, 5, 2}, {true, true, true}, {true, false, true}, 2},
    {"none shown gives the default view", {0, 5, 2}, {false, false, true}, {true, true, false}, -1},
};

class CameraChoiceTest : public ::testing::TestWithParam<CameraCase> {
  protected:
    // Set-up runs before each test, so this registration can happen several times in one process.
    void SetUp() override { register_render_types(); }
    Engine engine_;
};

TEST_P(CameraChoiceTest, ShowsTheRightView) {
    const CameraCase& c = GetParam();
    World& world = engine_.world();
    for (int i = 0; i < 3; ++i) {
        GameObject& object = world.create_object("Camera" + std::to_string(i));
        // The cameras stand at x = 0, 10 and 20, so the eye of the view tells which one was
        // chosen: for index 2 it must be (20, 2, -5).
        object.set_position({float(i) * 10, 2, -5});
        auto& camera = object.add_component<Camera>();
        camera.depth = c.depth[i];
        camera.set_enabled(c.enabled[i]);
        object.set_active(c.active[i]);
    }
    DrawList list;
    // A throwaway builder will do, as the choice of camera needs nothing from an earlier build.
    DrawListBuilder().build(engine_, kAspect, list);
    // With -1 only the flag is checked; where the default view stands does not matter to this
    // test.
    EXPECT_EQ(list.view.from_scene_camera, c.shown >= 0);
    if (c.shown >= 0) {
        EXPECT_TRUE(near(list.view.eye, {float(c.shown) * 10, 2, -5}));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, CameraChoiceTest, ::testing::ValuesIn(kCameraCases),
                         [](const ::testing::TestParamInfo<CameraCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter name, and no name twice: "highest depth wins" becomes
                             // "highest_depth_wins". The cast is needed because isalnum is
                             // undefined for negative char values.
                             std::string name;
                             for (const char* p = info.param.what; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST(DrawListBuilder, ViewLooksAlongTheCamerasForwardAxis) {
    register_render_types();
    Engine engine;
    GameObject& object = engine.world().create_object("Eye");
    object.set_position({1, 2, 3});
    object.set_rotation(Quat::euler(0, 90, 0));  // forward is +x
    object.add_component<Camera>();
    DrawList list;
    DrawListBuilder().build(engine, kAspect, list);
    // A point ahead of the camera lands in the middle of the screen, in front of the eye.
    const Mat4 clip = list.view.projection * list.view.view;
    // The eye is at x = 1, so this point lies 10 units straight ahead. A z between -1 and 1 is
    // between the near and far planes.
    Vec3 ahead = clip.transform_point({11, 2, 3});
    EXPECT_NEAR(ahead.x, 0, 1e-4f);
    EXPECT_NEAR(ahead.y, 0, 1e-4f);
    EXPECT_GT(ahead.z, -1);
    EXPECT_LT(ahead.z, 1);
    // A point above it lands in the upper half, one to its right in the right half.
    EXPECT_GT(clip.transform_point({11, 4, 3}).y, 0);
    EXPECT_GT(clip.transform_point({11, 2, 2}).x, 0);  // +x forward: right is -z
}

// ---- Walking, on objects made in code -------------------------------------------------

// A two-legged model on an object that game code moves by placing it, as enemies move.
class WalkingTest : public ::testing::Test {
  protected:
    // The model sits on an object of its own without a renderer, and the walker's MeshRenderer
    // refers to it. Each leg is 0.9 tall with its middle at 0.45, so it reaches from the ground up
    // to a hip at 0.9.
    void SetUp() override {
        register_render_types();
        GameObject& asset = engine_.world().create_object("Legs");
        auto& model = asset.add_component<Model>();
        for (PartMotion leg : {PartMotion::LeftLeg, PartMotion::RightLeg}) {
            ModelPart part;
            // The left leg is the one at negative x, which is how left_leg_lean tells the two
            // apart.
            part.offset = {leg == PartMotion::LeftLeg ? -0.2f : 0.2f, 0.45f, 0};
            part.size = {0.25f, 0.9f, 0.25f};
            part.motion = leg;
            model.parts.push_back(part);
        }
        walker_ = &engine_.world().create_object("Walker");
        walker_->add_component<MeshRenderer>().model = Ref<Model>(&model);
    }
    // How far the left leg leans from upright, as the sine of the angle.
    float left_leg_lean() {
        // Builds the list, then picks the box whose middle is at a smaller x than the walker.
        // Swinging moves a leg along y and z, so this stays true in mid-stride. The second column
        // of its matrix is the leg's own up axis, stretched by its height; dividing by the length
        // removes the stretch. A leg leaning 30 degrees gives 0.5.
        builder_.build(engine_, kAspect, list_);
        const Mat4* leg = nullptr;
        for (const ShapeInstance& s : list_.of(ShapeKind::Box))
            if (translation_of(s.model).x < walker_->position().x)
                leg = &s.model;
        EXPECT_NE(leg, nullptr);
        Vec3 up{leg->at(0, 1), leg->at(1, 1), leg->at(2, 1)};
        return std::fabs(up.z) / up.length();
    }

    Engine engine_;
    GameObject* walker_ = nullptr;
    DrawListBuilder builder_;
    DrawList list_;
};

TEST_F(WalkingTest, LegsSwingWhileTheObjectMovesAndHangStillWhenItStops) {
    float most_lean = 0;
    for (int frame = 0; frame < 30; ++frame) {
        walker_->set_position(walker_->position() + Vec3{0, 0, 0.05f});  // 3 m/s
        engine_.step_frame();
        // The greatest lean is kept because a swinging leg also passes through upright, so a
        // single frame could show almost none. The 0.2 wanted below is about 11.5 degrees.
        most_lean = std::max(most_lean, left_leg_lean());
    }
    EXPECT_GT(most_lean, 0.2f);

    for (int frame = 0; frame < 3; ++frame) {
        engine_.step_frame();
        // Called for its build, not its result: the builder sees three frames of an unmoving
        // object before the check below expects an upright leg.
        left_leg_lean();
    }
    EXPECT_NEAR(left_leg_lean(), 0, 1e-4f);
}

// ---- The real scenes -------------------------------------------------------------------

class GameDrawListTest : public ::testing::Test {
  protected:
    void load(const std::string& scene, int level) {
        std::string error;
        // The seed is the same, 3, for each test, so whatever the game derives from it repeats
        // from run to run.
        host_ = testing::game_in_scene(scene, level, 3, error);
        ASSERT_NE(host_, nullptr) << error;
    }
    Engine& engine() { return host_->engine(); }
    GameObject& object(const char* path) {
        GameObject* found = engine().world().find_path(path);
        EXPECT_NE(found, nullptr) << path;
        return *found;
    }
    // Hands out the fixture's own list, which the next build overwrites. Tests may go on reading
    // list_ after a call, but a value to compare across builds has to be copied first, as `all`
    // and `early` are.
    const DrawList& build() {
        builder_.build(engine(), kAspect, list_);
        return list_;
    }
    // Calls the method by its registered name with an empty value as argument, so it must be
    // described to the type system, not merely exist in the class.
    void call_game_manager(const char* method) {
        auto* manager = engine().world().find_object_of_type<Game_Manager>();
        ASSERT_NE(manager, nullptr);
        manager->type().find_method(method)->call(*manager, Value());
    }

    std::unique_ptr<Host> host_;
    DrawListBuilder builder_;
    DrawList list_;
};

TEST_F(GameDrawListTest, PlayIsSeenFromTheHerosCameraAndAVehicleFromTheDriveCamera) {
    load("GamePlay", 1);
    engine().run_frames(10);
    const GameObject& hero_camera = object("/Third_Cam/Robot_Camera");
    EXPECT_TRUE(build().view.from_scene_camera);
    EXPECT_TRUE(near(list_.view.eye, hero_camera.position()));

    call_game_manager("Transform_to_Car");
    engine().run_frames(5);
    const GameObject& drive_camera = object("/Drive_Camera");
    // Checked first, so that a drive camera left inactive is reported as that and not as a wrong
    // eye position.
    ASSERT_TRUE(drive_camera.active_in_hierarchy());
    EXPECT_TRUE(near(build().view.eye, drive_camera.position()));
}

TEST_F(GameDrawListTest, TheHerosViewWidensWithItsRigsFieldOfView) {
    load("GamePlay", 1);
    engine().run_frames(2);
    // The projection's vertical scale is 1 / tan(fov / 2).
    EXPECT_NEAR(build().view.projection.at(1, 1), 1 / std::tan(30 * 3.14159265f / 180), 1e-3f);
    auto* rig = object("/Third_Cam").get_component<ThirdPersonCamera>();
    ASSERT_NE(rig, nullptr);
    // The check above expects a field of view of 60 degrees, 1 / tan(30) = 1.73; at 90 degrees it
    // is 1 / tan(45) = 1. No frame runs in between, so the build itself must take the new value
    // from the rig.
    rig->states.front().field_of_view = 90;  // as the speed power does
    EXPECT_NEAR(build().view.projection.at(1, 1), 1, 1e-3f);
}

TEST_F(GameDrawListTest, TheIntroCutSceneTakesOverAndMovesItsCamera) {
    load("GamePlay", 0);
    engine().run_frames(2);
    // Both positions are copies, so the frames run later do not alter them. Soon after the start
    // the eye must be within 0.5 of where the camera was placed, and 120 frames later more than 1
    // away.
    const Vec3 placed = object("/StartCutScene/IntroCamera").position();
    const Vec3 early = build().view.eye;
    EXPECT_LT(distance(early, placed), 0.5f);
    engine().run_frames(120);
    EXPECT_GT(distance(build().view.eye, placed), 1.0f);
}

TEST_F(GameDrawListTest, DeactivatedObjectsAndDisabledRenderersAreNotDrawn) {
    load("GamePlay", 1);
    engine().run_frames(2);
    // Each part of a model gives one instance, so the count must fall by exactly the parts of what
    // is switched off. No frame runs between the builds, so nothing else can change the count.
    const size_t all = build().instance_count();
    GameObject& coin = object("/Pick_Coins/Coin_01");
    const size_t coin_parts = coin.get_component<MeshRenderer>()->model->parts.size();
    coin.set_active(false);
    EXPECT_EQ(build().instance_count(), all - coin_parts);

    GameObject& barrier = object("/Breakables/Barrier_1");
    const size_t barrier_parts = barrier.get_component<MeshRenderer>()->model->parts.size();
    barrier.get_component<MeshRenderer>()->set_enabled(false);
    EXPECT_EQ(build().instance_count(), all - coin_parts - barrier_parts);
}

// The instances of the hero's model that take their colour from the material.
int instances_coloured(const DrawList& list, Vec3 colour) {
    // Counts over the whole list, whatever object a shape belongs to, and compares only the first
    // three colour components.
    int n = 0;
    for (const auto& group : list.shapes)
        for (const ShapeInstance& s : group)
            if (near({s.color[0], s.color[1], s.color[2]}, colour, 1e-4f))
                ++n;
    return n;
}

TEST_F(GameDrawListTest, MaterialColoursChangedAtRunTimeShowInTheNextFrame) {
    load("MainMenu", 1);
    object("/DisplayRobots/Robot0").set_active(true);
    engine().run_frames(2);
    Material* body = object("/DisplayRobots/Robot0/Body").get_component<Renderer>()->material(0);
    ASSERT_NE(body, nullptr);
    const Vec3 pink{1, 0, 1};
    // Makes sure that nothing is pink beforehand; otherwise the count after the change would prove
    // nothing.
    EXPECT_EQ(instances_coloured(build(), pink), 0);
    body->color = pink;
    // The body, head, shoulders and arms take the material's colour as it is.
    EXPECT_GE(instances_coloured(build(), pink), 5);
}

TEST_F(GameDrawListTest, TankTreadsShowTheirMaterialsScrollingOffset) {
    load("GamePlay", 1);
    call_game_manager("Transform_to_Tank");
    engine().run_frames(3);
    Material* tread = object("/Tank/TreadLeft").get_component<Renderer>()->material(0);
    ASSERT_NE(tread, nullptr);
    // Set after the last frame, so that the game's own scrolling cannot overwrite it before the
    // build.
    tread->main_texture_offset = {0, 0.25f, 0};
    int striped = 0;
    for (const ShapeInstance& s : build().of(ShapeKind::Box)) {
        // A first pattern value of 1 marks a striped box; the second carries the offset along the
        // tread and the third the number of stripes.
        if (s.pattern[0] != 1)
            continue;
        ++striped;
        EXPECT_GT(s.pattern[2], 1);  // several stripes along the tread
    }
    EXPECT_EQ(striped, 2);  // one track each side
    bool moved = false;
    // Reads the list built for the loop above. Exact comparison works because 0.25 has an exact
    // float value. One matching box is enough, as only the left tread's material was changed here.
    for (const ShapeInstance& s : list_.of(ShapeKind::Box))
        moved = moved || (s.pattern[0] == 1 && s.pattern[1] == 0.25f);
    EXPECT_TRUE(moved);
}

// Parts drawn around the hero higher than his waist: his body, shoulders and head while he
// stands.
int parts_above_waist(const DrawList& list, Vec3 hero) {
    // A part counts by its middle: with the hero at height 0, one at 1.5 counts and one at 1.2
    // does not. The limit of 3 units keeps the rest of the scene out.
    int n = 0;
    for (const auto& group : list.shapes)
        for (const ShapeInstance& s : group) {
            Vec3 at = translation_of(s.model);
            if (distance(at, hero) < 3 && at.y > hero.y + 1.3f)
                ++n;
        }
    return n;
}

TEST_F(GameDrawListTest, TheDeathStateLaysTheHeroDown) {
    load("GamePlay", 1);
    engine().run_frames(2);
    GameObject& hero = object("/Vexo");
    EXPECT_GE(parts_above_waist(build(), hero.position()), 5);
    hero.get_component<Animator>()->play("Death");
    // Gives the death state time to bring him down. His position is read again below, in case he
    // moved meanwhile.
    engine().run_frames(90);
    EXPECT_EQ(parts_above_waist(build(), hero.position()), 0);
}

TEST_F(GameDrawListTest, TheStartupSceneHasNoCameraAndGetsTheDefaultView) {
    load("Startup", 1);
    engine().run_frames(2);
    EXPECT_FALSE(build().view.from_scene_camera);
    EXPECT_EQ(list_.instance_count(), 0u);
}

}  // namespace
}  // namespace vexo::window::world
