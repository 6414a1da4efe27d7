#include "gameplay/powers/tank_controller.h"

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/packages/car_controller.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"

namespace vexo {

void Tank_Controller::describe(TypeBuilder<Tank_Controller>& t) {
    t.name("Tank_Controller")
        .field("Extra_Wheels", &Tank_Controller::Extra_Wheels)
        .field("Tank_Tread_Mesh", &Tank_Controller::Tank_Tread_Mesh)
        .field("Tank_Tread_Mesh1", &Tank_Controller::Tank_Tread_Mesh1)
        .field("Tread_Mesh_Speed", &Tank_Controller::Tread_Mesh_Speed)
        .field("Reference_Wheel", &Tank_Controller::Reference_Wheel)
        .field("hull", &Tank_Controller::hull)
        .field("Hull_Rotation_Speed", &Tank_Controller::Hull_Rotation_Speed);
}

void Tank_Controller::awake() {
    if (MeshRenderer* tread = Tank_Tread_Mesh.get())
        Tread_Material = tread->material(0);
    if (MeshRenderer* tread = Tank_Tread_Mesh1.get())
        Tread_Material2 = tread->material(0);
    carController = game_object().get_component<CarController>();
    _rigidbody = game_object().get_component<Rigidbody>();
}

void Tank_Controller::on_enable() {
    isHullCamera = false;
    (void)far_view;
}

void Tank_Controller::late_update() {
    if (GameObject* reference = Reference_Wheel.get()) {
        const Quat turn = reference->rotation();
        for (const Ref<GameObject>& wheel : Extra_Wheels)
            if (GameObject* w = wheel.get())
                w->set_rotation(turn);
    }
    // A kinematic tank (the player's forms are) is driven by moving it, so its speed is
    // how fast it moved, not the velocity it was never given.
    float forward = 0;
    if (const Rigidbody* body = _rigidbody.get())
        forward = body->is_kinematic ? (body->rotation().conjugate() * body->contact_velocity()).z
                                     : body->local_velocity().z;
    tread_Offset -= forward * Tread_Mesh_Speed * engine().clock().delta_time();
    const Vec3 offset{0, tread_Offset, 0};
    if (Material* m = Tread_Material.get())
        m->main_texture_offset = offset;
    if (Material* m = Tread_Material2.get())
        m->main_texture_offset = offset;
    // The texture repeats every unit, so the offset wraps in both directions; letting it
    // run on while reversing would lose float precision over a long drive.
    if (tread_Offset < -1 || tread_Offset > 1)
        tread_Offset = 0;
}

}  // namespace vexo
