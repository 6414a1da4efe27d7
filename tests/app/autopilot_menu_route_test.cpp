#include <gtest/gtest.h>

#include <functional>

#include "app/autopilot/autopilot.h"
#include "app/host.h"
#include "gameplay/saved_keys.h"
#include "platform/engine/engine.h"
#include "platform/engine/key_value_store.h"

namespace vexo::testing {
namespace {

std::string joined(const std::vector<std::string>& steps) {
    std::string out;
    for (const std::string& step : steps)
        out += (out.empty() ? "" : " > ") + step;
    return out;
}

struct Reached {
    std::string route;
    int level_No = -1;
    int Mod_no = -1;
};

// From the start-up scene to the first frame of the gameplay scene, with the save as
// `prepare` leaves it.
Reached reach_gameplay(uint64_t seed, const std::function<void(KeyValueStore&)>& prepare) {
    HostOptions options;
    options.seed = seed;
    options.log_to_stdout = false;
    std::string error;
    auto host = Host::create(options, error);
    EXPECT_TRUE(host) << error;
    if (!host)
        return {};
    Engine& engine = host->engine();
    prepare(engine.store());
    EXPECT_EQ(engine.scenes().load_now(engine.scenes().build_list().front()), "");
    autopilot::Autopilot pilot(engine, {seed, 0});
    for (int frame = 0; frame < 60 * 60 && engine.scenes().active_scene_name() != "GamePlay";
         ++frame) {
        pilot.tick();
        engine.step_frame();
    }
    EXPECT_EQ(engine.scenes().active_scene_name(), "GamePlay");
    pilot.tick();  // sees the new scene
    return {joined(pilot.summary().route()), keys::level_No.read(engine.store()),
            keys::Mod_no.read(engine.store())};
}

TEST(AutopilotMenuRoute, AFreshSaveAcceptsThePolicyAndPlaysTheFirstLevel) {
    const Reached reached = reach_gameplay(1, [](KeyValueStore&) {});
    EXPECT_TRUE(
        reached.route.starts_with("Startup > policy accepted > MainMenu > Play > mode 0 > "
                                  "robot "))
        << reached.route;
    EXPECT_TRUE(reached.route.ends_with(" > level 1 > GamePlay")) << reached.route;
    EXPECT_EQ(reached.level_No, 0);
    EXPECT_EQ(reached.Mod_no, 0);
}

TEST(AutopilotMenuRoute, PicksTheHighestOpenModeAndLevel) {
    const Reached reached = reach_gameplay(3, [](KeyValueStore& store) {
        keys::Policy.write(store, 1);
        keys::Mod_no.write(store, 2);
        keys::unlockedlevels.write(store, 2, 4);
        keys::unlockedlevels.write(store, 0, 9);  // another mode's progress
    });
    EXPECT_TRUE(reached.route.starts_with("Startup > MainMenu > Play > mode 2 > robot "))
        << "the policy was accepted before: " << reached.route;
    EXPECT_TRUE(reached.route.ends_with(" > level 5 > GamePlay")) << reached.route;
    EXPECT_EQ(reached.level_No, 4);
    EXPECT_EQ(reached.Mod_no, 2);
}

TEST(AutopilotMenuRoute, TheSeedChoosesTheBrowsingAndNothingElseChangesIt) {
    const auto route = [](uint64_t seed) {
        return reach_gameplay(seed, [](KeyValueStore&) {}).route;
    };
    EXPECT_EQ(route(5), route(5));
    std::vector<std::string> routes;
    for (uint64_t seed = 1; seed <= 6; ++seed)
        routes.push_back(route(seed));
    std::sort(routes.begin(), routes.end());
    EXPECT_GT(std::unique(routes.begin(), routes.end()) - routes.begin(), 1)
        << "some seeds browse to another robot";
}

}  // namespace
}  // namespace vexo::testing
