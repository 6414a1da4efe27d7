/*
 * Gives each test its own engine, with a controller and a hero already in the world, plus helpers
 * to build objects, deliver contacts and let time pass. Contacts are dispatched straight to the
 * receiving object, so no colliders need to overlap. Some effects show only after frames have run,
 * so tests call a helper or step the engine before checking them.
 */
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string_view>

#include "gameplay/game_manager.h"
#include "platform/engine/contact.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"

namespace vexo::testing {

// An engine with a gameplay controller and a hero tagged "Player", for the enemies,
// spawners, coins and projectiles to report to.
class WorldFixture : public ::testing::Test {
  protected:
    WorldFixture() {
        GameObject& controller = world.create_object("GameManager");
        game = &controller.add_component<Game_Manager>();
        // The starting health that tests on damage count down from.
        game->HP = 20;
        player = &world.create_object("Robot");
        player->set_tag("Player");
        game->Main_Player = player;
    }

    GameObject& object(std::string_view name, Vec3 position = {},
                       std::string_view tag = "Untagged") {
        GameObject& o = world.create_object(std::string(name));
        o.set_position(position);
        o.set_tag(std::string(tag));
        return o;
    }
    GameObject& make_template(std::string_view name) {
        GameObject& t = world.create_unborn(std::string(name));
        world.make_template(t);
        return t;
    }
    // Live scene roots of that name (copies of templates keep the template's name).
    int count_roots(std::string_view name) const {
        int n = 0;
        for (const GameObject* root : world.roots())
            if (root->name() == name)
                ++n;
        return n;
    }
    // Returns the first match, or null if there is none, so check count_roots() before using the
    // result.
    GameObject* find_root(std::string_view name) const {
        for (GameObject* root : world.roots())
            if (root->name() == name)
                return root;
        return nullptr;
    }
    static Contact with(GameObject& other) {
        Contact c;
        c.other = &other;
        return c;
    }
    // The contact is addressed to `a`, with `b` as the other party; swapping them changes whose
    // behaviours are asked to react.
    void collide(GameObject& a, GameObject& b) { world.dispatch_collision(a, with(b)); }
    void enter(GameObject& trigger, GameObject& other) {
        world.dispatch_trigger(trigger, with(other));
    }
    // Rounds to whole frames at 60 a second: 0.15 gives 9. A negative value would wrap to a huge
    // count.
    void seconds(double s) { engine.run_frames(uint64_t(std::llround(s * 60.0))); }

    Engine engine;
    // Bound from `engine`, which must therefore stay declared above it.
    World& world = engine.world();
    Game_Manager* game = nullptr;
    GameObject* player = nullptr;
};

}  // namespace vexo::testing
