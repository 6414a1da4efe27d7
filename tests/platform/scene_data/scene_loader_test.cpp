/*
 * Loads well-formed scenes from a temporary directory and checks that the world matches the file,
 * then covers reloads, overrides and failed loads. Tests enter by two doors that share one
 * JsonSceneSource: build creates the objects without waking them, while load_now goes through the
 * scene manager, replaces the active scene and brings the new one to life. The Arena scene is the
 * common sample and is written before each test. Snapshots turn a world into lines of text, so a
 * scene built again from memory can be compared with its first build.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "platform/engine/engine.h"
#include "platform/scene_data/json_scene_source.h"
#include "scene_test_support.h"

namespace vexo::testing_scene {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A scene that uses every part of the format, references pointing forward included.
constexpr const char* kArena = R"({
  "scene": "Arena",
  "layers": ["Enemy", "Ground"],
  "objects": [
    {
      "id": "hero", "name": "Hero", "tag": "Player", "layer": "Player",
      "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
      "components": [
        {"type": "Probe", "id": "hero_probe", "fields": {
          "flag": true, "count": -7, "small": 255, "speed": 2, "label": "hi",
          "offset": [0.5, 0, -1.25],
          "buddy": {"ref": "ground"},
          "target": {"ref": "special"},
          "any": {"ref": "dummy"},
          "scores": [1, 2, 3],
          "waypoints": [{"ref": "ground"}, null, {"ref": "weapon"}, {"ref": "bullet"}, {"ref": "trail"}],
          "targets": [{"ref": "dummy"}, {"ref": "dummy", "type": "SpecialTarget"}, {"ref": "special"}],
          "on_click": {"target": {"ref": "hero_probe"}, "method": "set_power", "argument": 4},
          "hit": {"damage": 3, "radius": 1.5, "tags": [7, 8]},
          "extra": 2.5
        }},
        {"type": "Target", "enabled": false}
      ],
      "children": [
        {"id": "weapon", "name": "Weapon", "position": [0, 1, 0], "active": false,
         "children": [{"name": "Muzzle"}]}
      ]
    },
    {"id": "dummy", "name": "Dummy", "layer": "Enemy",
     "components": [{"type": "Target", "fields": {"armor": 5}},
                    {"type": "SpecialTarget", "id": "special", "fields": {"armor": 6, "shiny": true}}]},
    {"id": "ground", "name": "Ground", "layer": "Ground", "survives_scene_loads": true}
  ],
  "templates": [
    {"id": "bullet", "name": "Bullet", "tag": "Projectile",
     "components": [{"type": "Probe", "id": "bullet_probe", "fields": {
       "buddy": {"ref": "trail"}, "target": {"ref": "dummy"}, "count": 11,
       "on_click": {"target": {"ref": "bullet_probe"}, "method": "fire"}}}],
     "children": [{"id": "trail", "name": "Trail"}]}
  ]
})";

// Member order matters: source is constructed from dir.path(), so dir has to be declared before
// it.
class SceneLoaderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        register_types();
        engine.diagnostics().quiet = true;
        // The manager gets the address of the same source that tests call directly, so what
        // source.build keeps in memory is there for load_now as well.
        engine.scenes().set_source(&source);
        dir.write_scene("Arena", kArena);
    }

    // Paths start at a root and go down by name, as in /Hero/Weapon/Muzzle. The check is an EXPECT
    // because gtest's ASSERT macros need a function that returns void.
    GameObject& object(const std::string& path) {
        GameObject* o = engine.world().find_path(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }

    TempDir dir;
    Engine engine;
    JsonSceneSource source{dir.path()};
};

TEST_F(SceneLoaderTest, LoadsObjectsTreePosesTagsLayersAndFlags) {
    // load_now returns the fault text, so an empty result is success. The test stops otherwise,
    // since the checks below need the loaded scene.
    ASSERT_EQ(engine.scenes().load_now("Arena"), "");
    World& world = engine.world();

    std::vector<std::string> roots;
    // Roots are expected in file order. Bullet is not among them, since templates are kept apart
    // from the scene.
    for (GameObject* r : world.roots())
        roots.push_back(r->name());
    EXPECT_THAT(roots, ElementsAre("Hero", "Dummy", "Ground"));

    GameObject& hero = object("/Hero");
    EXPECT_EQ(hero.tag(), "Player");
    EXPECT_EQ(hero.layer(), world.layer_index("Player"));
    EXPECT_EQ(hero.local_position(), Vec3(1, 2, 3));
    // The file's three angles must give the rotation that Quat::euler makes of them. A quaternion
    // and its negative turn an object the same way, so comparing the four numbers would be
    // stricter than needed.
    EXPECT_TRUE(same_rotation(hero.local_rotation(), Quat::euler(0, 90, 0)));
    EXPECT_EQ(hero.local_scale(), Vec3(2, 2, 2));
    EXPECT_FALSE(hero.survives_scene_loads());

    GameObject& weapon = object("/Hero/Weapon");
    EXPECT_EQ(weapon.parent(), &hero);
    EXPECT_EQ(weapon.local_position(), Vec3(0, 1, 0));
    EXPECT_FALSE(weapon.active_self());
    // Tag and layer are not inherited: Hero has Player for both, yet its child Weapon names
    // neither and gets Untagged and layer 0.
    EXPECT_EQ(weapon.tag(), "Untagged");
    EXPECT_EQ(weapon.layer(), 0);
    // Muzzle has no active key of its own; it is off because Weapon above it is.
    EXPECT_FALSE(object("/Hero/Weapon/Muzzle").active_in_hierarchy());

    // Scene layers follow the built-in two, in the order the file lists them.
    EXPECT_THAT(world.layer_names(), ElementsAre("Default", "Player", "Enemy", "Ground"));
    // A layer number is the position in that list: Default 0, Player 1, Enemy 2, Ground 3.
    EXPECT_EQ(object("/Dummy").layer(), 2);
    EXPECT_EQ(object("/Ground").layer(), 3);
    EXPECT_TRUE(object("/Ground").survives_scene_loads());

    // Components keep the file's order, so index 0 is the Probe, enabled by default, and index 1
    // the Target that the file disables.
    ASSERT_EQ(hero.components().size(), 2u);
    EXPECT_TRUE(hero.components()[0]->enabled());
    EXPECT_FALSE(hero.components()[1]->enabled());
    // Loaded through the scene manager, the scene came to life.
    EXPECT_TRUE(hero.components()[0]->awoken());
    EXPECT_EQ(engine.scenes().active_scene_name(), "Arena");
}

TEST_F(SceneLoaderTest, SetsEveryFieldKindAndResolvesEachReferenceForm) {
    ASSERT_EQ(engine.scenes().load_now("Arena"), "");
    auto* probe = object("/Hero").get_component<Probe>();
    ASSERT_NE(probe, nullptr);
    GameObject& dummy = object("/Dummy");
    auto* special = dummy.get_component<SpecialTarget>();
    // Taken by position, because a SpecialTarget counts as a Target too and a lookup by type would
    // not pin down which one is meant.
    auto* plain = static_cast<Target*>(dummy.components()[0].get());

    EXPECT_TRUE(probe->flag);
    EXPECT_EQ(probe->count, -7);
    EXPECT_EQ(probe->small, 255);
    EXPECT_FLOAT_EQ(probe->speed, 2.0f);  // an integer literal for a float field
    EXPECT_EQ(probe->label, "hi");
    EXPECT_EQ(probe->offset, Vec3(0.5f, 0, -1.25f));
    EXPECT_EQ(probe->buddy.get(), &object("/Ground"));  // declared after the Probe
    EXPECT_EQ(probe->target.get(), special);            // by component id
    EXPECT_EQ(probe->any.get(), plain);                 // any component: the object's first
    EXPECT_EQ(probe->scores, (std::vector<int>{1, 2, 3}));
    // The null entry keeps its place as an unset reference. Were it dropped, the list would have
    // four items and Weapon would move from index 2 to 1.
    ASSERT_EQ(probe->waypoints.size(), 5u);
    EXPECT_EQ(probe->waypoints[0].get(), &object("/Ground"));
    EXPECT_FALSE(probe->waypoints[1].is_set());
    EXPECT_EQ(probe->waypoints[2].get(), &object("/Hero/Weapon"));
    // Templates and objects inside them can be named too.
    ASSERT_EQ(engine.world().templates().size(), 1u);
    GameObject* bullet = engine.world().templates()[0];
    EXPECT_EQ(probe->waypoints[3].get(), bullet);
    EXPECT_EQ(probe->waypoints[4].get(), bullet->child(0));
    // By object: its first Target (derived ones count); by object and type; by id.
    ASSERT_EQ(probe->targets.size(), 3u);
    EXPECT_EQ(probe->targets[0].get(), plain);
    EXPECT_EQ(probe->targets[1].get(), special);
    EXPECT_EQ(probe->targets[2].get(), special);
    // Both Dummy components have an armor value, 5 and 6, so a value written to the wrong one
    // would show.
    EXPECT_EQ(plain->armor, 5);
    EXPECT_EQ(special->armor, 6);
    EXPECT_TRUE(special->shiny);
    EXPECT_EQ(probe->hit.damage, 3);
    EXPECT_FLOAT_EQ(probe->hit.radius, 1.5f);
    EXPECT_EQ(probe->hit.tags, (std::vector<uint8_t>{7, 8}));
    EXPECT_EQ(probe->extra, Value(2.5));

    // The binding points back at the Probe that holds it: set_power with argument 4 must leave 4
    // in power.
    ASSERT_EQ(probe->on_click.invoke(), "");
    EXPECT_EQ(probe->power, 4);
}

TEST_F(SceneLoaderTest, BuildAloneRunsNoHook) {
    // The counter is static and keeps what earlier tests added, so the test compares it with its
    // value from before the build.
    const int awake_before = Probe::awake_calls;
    ASSERT_EQ(source.build(engine, "Arena"), "");
    EXPECT_EQ(Probe::awake_calls, awake_before);
    // Arena switches no root off, so being inactive here comes from the build itself, which leaves
    // waking the scene to a later step.
    for (GameObject* root : engine.world().roots()) {
        EXPECT_FALSE(root->active_in_hierarchy()) << root->name();
        for (const auto& c : root->components())
            EXPECT_FALSE(c->awoken());
    }
}

TEST_F(SceneLoaderTest, TemplatesStayOutOfTheSceneAndCopyWithInternalReferencesRemapped) {
    ASSERT_EQ(engine.scenes().load_now("Arena"), "");
    World& world = engine.world();
    ASSERT_EQ(world.templates().size(), 1u);
    GameObject& bullet = *world.templates()[0];
    EXPECT_EQ(bullet.name(), "Bullet");
    EXPECT_TRUE(bullet.is_template());
    EXPECT_TRUE(bullet.child(0)->is_template());
    EXPECT_EQ(world.find_path("/Bullet"), nullptr);
    EXPECT_EQ(bullet.get_component<Probe>()->count_at_awake, -1);  // never came to life

    GameObject& copy = world.instantiate(bullet, Vec3(4, 0, 0), Quat::identity());
    auto* probe = copy.get_component<Probe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_FALSE(copy.is_template());
    EXPECT_EQ(copy.tag(), "Projectile");
    EXPECT_EQ(probe->count, 11);
    EXPECT_EQ(probe->buddy.get(), copy.child(0));  // the copy's own trail
    EXPECT_EQ(probe->target.get(), object("/Dummy").get_component<Target>());  // outside: kept
    EXPECT_EQ(probe->on_click.target.get(), probe);  // inside a record too
    // Copying wakes the new Probe at once, without a frame being run, while the template stays
    // asleep.
    EXPECT_TRUE(probe->awoken());
}

// The broken scene first builds a root that asks to survive scene loads and a template,
// so a loader that committed them before checking everything would leave them behind.
constexpr const char* kBrokenAfterGoodParts = R"({
  "scene": "Broken",
  "layers": ["Water"],
  "objects": [
    {"name": "Keeper", "layer": "Water", "survives_scene_loads": true,
     "components": [{"type": "Probe", "fields": {"count": 1}}]},
    {"name": "Late", "components": [{"type": "Probe", "fields": {"buddy": {"ref": "nobody"}}}]}
  ],
  "templates": [{"name": "Shot", "components": [{"type": "Target"}]}]
})";

TEST_F(SceneLoaderTest, FailedLoadKeepsThePreviousSceneAndLeavesNothingOfTheNewOne) {
    ASSERT_EQ(engine.scenes().load_now("Arena"), "");
    // Runs the old scene first, so the numbers below belong to a level in play and not to one just
    // loaded.
    engine.run_frames(2);
    World& world = engine.world();
    // Taken before the failed load and compared after it: a lower count would mean that Arena lost
    // something, a higher one that part of Broken stayed.
    const size_t objects = world.object_count();
    const size_t entities = engine.entities().live_count();
    const int awake = Probe::awake_calls;

    dir.write_scene("Broken", kBrokenAfterGoodParts);
    std::string error = engine.scenes().load_now("Broken");
    EXPECT_THAT(error, HasSubstr("Broken.json: /objects/1/components/0/fields/buddy/ref: no "
                                 "object or component has the id \"nobody\""));
    EXPECT_EQ(split_lines(error).size(), 1u);

    EXPECT_EQ(engine.scenes().active_scene_name(), "Arena");
    EXPECT_EQ(world.object_count(), objects);
    EXPECT_EQ(engine.entities().live_count(), entities);
    EXPECT_EQ(world.find_path("/Keeper"), nullptr);
    // The one template is Arena's Bullet; Shot from the failed scene would make it two.
    EXPECT_EQ(world.templates().size(), 1u);
    // The index is -1 for a name that is not a layer, so Water was not added.
    EXPECT_EQ(world.layer_index("Water"), -1);
    EXPECT_EQ(Probe::awake_calls, awake);
    EXPECT_TRUE(object("/Hero").get_component<Probe>()->is_active_and_enabled());

    // The old scene plays on, and a good scene still loads after the failure.
    engine.run_frames(1);
    ASSERT_EQ(engine.scenes().load_now("Arena"), "");
    // Hero, Dummy and a new Ground come from the file, and the Ground of the first load survives,
    // which makes four roots, two of them named Ground.
    EXPECT_EQ(world.roots().size(), 3u + 1u);  // the new scene plus the old Ground kept
}

// Calls build directly, so the clean-up has to be done by the source itself. Nothing was loaded
// into this engine before, hence the zeros.
TEST_F(SceneLoaderTest, FailedBuildCleansUpWithoutASceneManager) {
    dir.write_scene("Broken", kBrokenAfterGoodParts);
    EXPECT_NE(source.build(engine, "Broken"), "");
    EXPECT_EQ(engine.world().object_count(), 0u);
    EXPECT_EQ(engine.entities().live_count(), 0u);
    EXPECT_TRUE(engine.world().templates().empty());
}

// A scene file is parsed once per run, but one edited since (a tool, a test writing its
// own scenes) is read again: the load must show the file as it is now.
TEST_F(SceneLoaderTest, ASceneFileChangedSinceTheLastLoadIsReadAgain) {
    dir.write_scene("Room", R"({"scene": "Room", "objects": [{"name": "Chair"}]})");
    ASSERT_EQ(engine.scenes().load_now("Room"), "");
    ASSERT_EQ(engine.scenes().load_now("Room"), "") << "loaded again from memory";
    EXPECT_NE(engine.world().find_path("/Chair"), nullptr);
    dir.write_scene("Room",
                    R"({"scene": "Room", "objects": [{"name": "Table"}, {"name": "Lamp"}]})");
    ASSERT_EQ(engine.scenes().load_now("Room"), "");
    // Both directions count: the old object has to be gone and a new one present, or the load used
    // the text from before the change.
    EXPECT_EQ(engine.world().find_path("/Chair"), nullptr);
    EXPECT_NE(engine.world().find_path("/Lamp"), nullptr);
    // A good version of Room is in memory at this point. The empty name makes the new file faulty,
    // and that must win over what was kept.
    dir.write_scene("Room", R"({"scene": "Room", "objects": [{"name": ""}]})");
    EXPECT_NE(engine.scenes().load_now("Room"), "") << "a fault written since is reported";
}

// A reference as the place it names, so two builds can be compared.
std::string named(const Value& value, const EntityTable& entities) {
    // Handles may differ between two builds of one scene, so a reference is written as a place:
    // Hero's target becomes SpecialTarget@/Dummy and its buddy /Ground.
    if (value.is<Handle>()) {
        SceneEntity* entity = entities.resolve(value.as<Handle>());
        if (!entity)
            return "(nothing)";
        // component_type is null for a game object, so this test decides which of the two casts is
        // valid.
        if (const TypeInfo* type = entity->component_type())
            return type->name() + "@" + static_cast<Component*>(entity)->game_object().path();
        return static_cast<GameObject*>(entity)->path();
    }
    std::string out;
    // Items are named by recursion, each followed by a comma. The trailing one does no harm,
    // because both texts are made the same way.
    if (value.is<ValueList>()) {
        for (const Value& item : value.as<ValueList>())
            out += named(item, entities) + ",";
        return "[" + out + "]";
    }
    // Keys are written along with the values, and the recursion reaches references inside a
    // record, such as the target of on_click.
    if (value.is<ValueRecord>()) {
        for (const auto& [key, item] : value.as<ValueRecord>())
            out += key + ":" + named(item, entities) + ",";
        return "{" + out + "}";
    }
    return describe(value);
}

// Writes an object, its components and then its children, depth first. Line order is part of the
// result, so components or children that swapped places make two snapshots differ.
void add_snapshot(const GameObject& o, const EntityTable& entities,
                  std::vector<std::string>& lines) {
    const Vec3 p = o.local_position();
    const Quat q = o.local_rotation();
    const Vec3 s = o.local_scale();
    // fmt prints a float with enough digits to read it back exactly, so even the smallest change
    // of pose shows.
    lines.push_back(
        fmt::format("{} tag={} layer={} active={} template={} survives={} pose=({} {} "
                    "{}) ({} {} {} {}) ({} {} {})",
                    o.path(), o.tag(), o.layer(), o.active_self(), o.is_template(),
                    o.survives_scene_loads(), p.x, p.y, p.z, q.x, q.y, q.z, q.w, s.x, s.y, s.z));
    for (const auto& c : o.components()) {
        std::string line = "  " + c->type().name() + (c->enabled() ? "" : " (disabled)");
        // Goes through the type's own field list, so a newly registered field is compared without
        // a change here.
        for (const FieldInfo* f : c->type().all_fields())
            line += " " + f->name + "=" + named(f->get(c.get()), entities);
        lines.push_back(line);
    }
    for (const GameObject* child : o.children())
        add_snapshot(*child, entities, lines);
}

// Everything a build decided about the scene's objects and templates, a line each.
std::vector<std::string> snapshot(Engine& engine) {
    std::vector<std::string> lines;
    for (const GameObject* root : engine.world().roots())
        add_snapshot(*root, engine.entities(), lines);
    // Templates are not among the roots and need a walk of their own.
    for (const GameObject* root : engine.world().templates())
        add_snapshot(*root, engine.entities(), lines);
    return lines;
}

// The first build of a file is kept as a plan that later loads replay; a replay that
// set a field, a reference or a flag otherwise would play a different level.
TEST_F(SceneLoaderTest, ASceneBuiltAgainFromMemoryIsTheSameScene) {
    ASSERT_EQ(source.build(engine, "Arena"), "");
    const std::vector<std::string> first = snapshot(engine);
    // Guards against comparing two empty snapshots, which would be equal. Arena gives 12 lines:
    // seven objects, template parts included, and five components.
    ASSERT_GT(first.size(), 10u);
    // The third build shows that the second did not alter the plan it was made from.
    for (int build = 2; build <= 3; ++build) {
        SCOPED_TRACE("build " + std::to_string(build));
        // Ground has to go as well, although it survives scene loads, or the next snapshot would
        // list it twice.
        engine.world().unload_everything();
        ASSERT_EQ(source.build(engine, "Arena"), "");
        EXPECT_EQ(snapshot(engine), first);
    }
    // And through the scene manager, with references into a copied template remapped.
    ASSERT_EQ(engine.scenes().load_now("Arena"), "");
    ASSERT_EQ(engine.world().templates().size(), 1u);
    GameObject& copy = engine.world().instantiate(*engine.world().templates()[0]);
    auto* probe = copy.get_component<Probe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->buddy.get(), copy.child(0));
    EXPECT_EQ(probe->on_click.target.get(), probe);
    auto* hero = object("/Hero").get_component<Probe>();
    ASSERT_EQ(hero->on_click.invoke(), "");
    EXPECT_EQ(hero->power, 4);
}

// An override applies to one build only: the builds before and after it are the file's.
TEST_F(SceneLoaderTest, AnOverrideBetweenTwoReplaysAppliesToItsBuildAlone) {
    // Builds once without an override, so that a plan is already in memory when the override is
    // added.
    ASSERT_EQ(source.build(engine, "Arena"), "");
    engine.world().unload_everything();
    source.add_override("Probe", "count", Value(99));
    ASSERT_EQ(source.build(engine, "Arena"), "");
    EXPECT_EQ(object("/Hero").get_component<Probe>()->count, 99);
    engine.world().unload_everything();
    // No call removes the override; the build before has used it up, and count returns to the
    // file's -7.
    ASSERT_EQ(source.build(engine, "Arena"), "");
    EXPECT_EQ(object("/Hero").get_component<Probe>()->count, -7);
}

TEST_F(SceneLoaderTest, AMinimalSceneNeedsOnlyItsName) {
    // Leaving out layers, objects and templates is no fault; the scene simply has none.
    dir.write_scene("Empty", R"({"scene": "Empty"})");
    EXPECT_EQ(engine.scenes().load_now("Empty"), "");
    EXPECT_TRUE(engine.world().roots().empty());
}

// The layer matrix is the loaded scene's: its pairs stay apart, the rest collide, and
// the next scene starts from all pairs on (a failed load changes nothing).
TEST_F(SceneLoaderTest, IgnoredLayerPairsAreTheLoadedScenesMatrix) {
    // The first pair names its layers in the reverse of their index order, and the second pairs a
    // layer with itself.
    dir.write_scene("Apart", R"({"scene": "Apart", "layers": ["Enemy", "Shot"],
        "ignore_layer_collisions": [["Shot", "Player"], ["Enemy", "Enemy"]]})");
    dir.write_scene("Bad", R"({"scene": "Bad", "ignore_layer_collisions": [["Nope", "Player"]]})");
    ASSERT_EQ(engine.scenes().load_now("Apart"), "");
    World& world = engine.world();
    const int player = world.layer_index("Player");
    const int enemy = world.layer_index("Enemy");
    const int shot = world.layer_index("Shot");
    // The reference is held across the loads below, so the later checks read the matrix as each
    // load left it.
    const LayerMatrix& m = world.layer_collisions();
    EXPECT_FALSE(m.collide(player, shot));
    EXPECT_FALSE(m.collide(shot, player)) << "a pair is symmetric";
    EXPECT_FALSE(m.collide(enemy, enemy));
    EXPECT_TRUE(m.collide(enemy, shot));
    EXPECT_TRUE(m.collide(player, player));
    EXPECT_TRUE(m.collide(player, enemy));

    EXPECT_NE(engine.scenes().load_now("Bad"), "");
    EXPECT_FALSE(m.collide(player, shot)) << "a scene that failed to load keeps the last matrix";

    ASSERT_EQ(engine.scenes().load_now("Arena"), "");
    // The variable shot is still 3, its index in Apart, and in Arena that number belongs to
    // Ground. The check is that the pair of indexes kept apart before collides again.
    EXPECT_TRUE(m.collide(player, shot));
    EXPECT_TRUE(m.collide(enemy, enemy));
}

}  // namespace
}  // namespace vexo::testing_scene
