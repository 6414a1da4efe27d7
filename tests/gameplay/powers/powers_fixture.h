/*
 * Builds the smallest scene in which the power handler works, on top of the shared world fixture.
 * The constructor wires the hero's components, camera, cover and effect first, then switches the
 * hero off and on, then steps one frame, so a test starts with a grounded hero and the camera at
 * 60 and 2.4.
 */
#pragma once

#include "gameplay/powers/power_handler.h"
#include "platform/packages/third_person.h"
#include "platform/physics/box_collider.h"
#include "platform/render/animator.h"
#include "world/enemy.h"
#include "world/world_fixture.h"

namespace vexo::testing {

// The hero standing at the origin facing +z, with its controller, animator, camera and
// power handler wired as the gameplay scene wires them.
class PowersFixture : public WorldFixture {
  protected:
    static constexpr int kEnemyLayer = 9;

    PowersFixture() {
        control = &player->add_component<ThirdPersonController>();
        animator = &player->add_component<Animator>();
        // Each state lasts 3 s, longer than the 2 s a blast may take to come.
        for (const char* name : {"power_1", "power_2", "power_7", "Death"}) {
            AnimatorState state;
            state.name = name;
            state.length = 3;
            animator->states.push_back(state);
        }
        GameObject& cam_holder = object("HeroCamera");
        cam = &cam_holder.add_component<ThirdPersonCamera>();
        cam->states = {CameraState{"Default", 60, 2.4f, 4}, CameraState{"Aim", 50, 1.8f, 3}};
        cover = &object("Cover");
        cover->set_active(false);
        effect = &object("Blast effect");
        effect->set_active(false);
        game->EnemyDestoryParticals = effect;

        handler = &player->add_component<my_Power_Handler>();
        handler->Player = player;
        handler->Camera = &cam_holder;
        handler->Cube_D = cover;
        handler->playerControl = control;
        // The layer field is a bit mask: 1 << 9 is 512, which lets through layer 9 and no other.
        handler->DamageLayer = 1 << kEnemyLayer;
        player->set_active(false);  // the handler takes the animator when it is enabled
        player->set_active(true);
        engine.step_frame();  // the controller finds the ground
    }

    // The enemy stands on the hero's z axis, and a test can pass another layer to put it outside
    // the damage mask.
    GameObject& enemy_at(float z, int layer = kEnemyLayer) {
        GameObject& e = object("Enemy", {0, 0, z}, "Enemy");
        e.set_layer(layer);
        e.add_component<BoxCollider>();
        e.add_component<Enemy>();
        return e;
    }
    const CameraState& view() const { return cam->states.front(); }

    ThirdPersonController* control = nullptr;
    Animator* animator = nullptr;
    ThirdPersonCamera* cam = nullptr;
    GameObject* cover = nullptr;
    GameObject* effect = nullptr;
    my_Power_Handler* handler = nullptr;
};

}  // namespace vexo::testing
