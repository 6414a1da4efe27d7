// The hero's form changes: eight base changes between the robot and each vehicle, and the
// buttons that run one base change, or two with 0.25 s between them.
#include <initializer_list>

#include "gameplay/game_manager.h"
#include "platform/engine/engine.h"
#include "platform/render/animator.h"

namespace vexo {

namespace {
constexpr float kSecondHalfDelay = 0.25f;

using Objects = std::initializer_list<const Ref<GameObject>*>;

void switch_all(Objects objects, bool active) {
    for (const Ref<GameObject>* object : objects)
        set_active(*object, active);
}

void switch_all(const std::vector<Ref<GameObject>>& objects, bool active) {
    for (const Ref<GameObject>& object : objects)
        set_active(object, active);
}

// The entered form takes the position, then the rotation, of the form left.
void copy_pose(const Ref<GameObject>& from, const Ref<GameObject>& to) {
    if (!from || !to)
        return;
    to->set_position(from->position());
    to->set_rotation(from->rotation());
}
}  // namespace

void Game_Manager::Transform_to_Car() {
    copy_pose(Robot, Car);
    switch_all({&Robot, &Robot_Canvas, &Robot_Camera, &Tank_to_Robot}, false);
    my_Player(1);
    switch_all({&Car_Controlls, &Car_Shoot, &Drive_Camera, &Car_to_Robot}, true);
    set_vehicle_camera(9, 2.2f);
}

void Game_Manager::Transform_car_to_Robot() {
    set_active(Car, false);
    copy_pose(Car, Robot);
    switch_all({&Car_Controlls, &Drive_Camera}, false);
    my_Player(0);
    switch_all({&Robot_Canvas, &Robot_Camera}, true);
    switch_all({&Car_Shoot, &Tank_Shoot, &Car_to_Robot}, false);
}

void Game_Manager::Transform_to_Tank() {
    switch_all({&Robot, &Car}, false);
    copy_pose(Robot, Tank);
    switch_all({&Robot, &Robot_Canvas, &Robot_Camera}, false);
    set_active(Car_Controlls, true);
    my_Player(3);
    set_active(Car_to_Robot, false);
    switch_all({&Tank_to_Robot, &Tank_Shoot, &Drive_Camera}, true);
    set_vehicle_camera(10, 3.5f, 12);
}

void Game_Manager::Transform_Tank_to_Robot() {
    set_active(Tank, false);
    copy_pose(Tank, Robot);
    switch_all({&Tank_to_Robot, &Car_Controlls, &Drive_Camera, &Tank_Shoot}, false);
    my_Player(0);
    switch_all({&Robot_Canvas, &Robot_Camera, &Tank_to_Robot}, true);
}

void Game_Manager::Transforn_Robot_to_Crane() {
    copy_pose(Robot, Crane);
    switch_all({&Robot, &Robot_Canvas, &Robot_Camera}, false);
    set_active(Car_Controlls, true);
    my_Player(4);
    switch_all({&Drive_Camera, &crane_Shoot, &Crane_to_robot}, true);
    set_vehicle_camera(8, 3.5f, 12);
    set_active(Tank_to_Robot, false);
}

void Game_Manager::Transform_Crane_to_Robot() {
    copy_pose(Crane, Robot);
    switch_all({&Crane, &Car_Controlls, &Drive_Camera, &Crane_to_robot}, false);
    my_Player(0);
    switch_all({&Robot_Canvas, &Robot_Camera}, true);
    set_active(crane_Shoot, false);
}

void Game_Manager::Transform_to_Lion() {
    copy_pose(Robot, FlyingVehicle);
    switch_all({&Robot, &Robot_Camera}, false);
    // Reached from the robot by way of the car, the car's own controls, gun, camera and
    // change buttons would stay on over the flying vehicle's (and later the robot's).
    switch_all({&Car_Controlls, &Car_Shoot, &Drive_Camera, &Car_to_Robot}, false);
    switch_all(OFF, false);
    my_Player(2);
    switch_all({&FlyingVehicle, &Lion_Camera}, true);
    switch_all(ON, true);
}

void Game_Manager::Transform_Lion_to_Robot() {
    copy_pose(FlyingVehicle, Robot);
    switch_all({&FlyingVehicle, &Lion_Camera}, false);
    switch_all(ON, false);
    my_Player(0);
    switch_all({&Robot, &Robot_Camera}, true);
    switch_all(OFF, true);
}

void Game_Manager::Transform_R_2_Dino() {
    my_Player(4);
}

void Game_Manager::Transform_D_2_Robot() {
    my_Player(0);
}

void Game_Manager::TPm_RJ_true() {
    if (!Robot || !Robot->active_in_hierarchy())
        return;
    if (auto* animator = Robot->get_component<Animator>())
        animator->set_bool("myJump", true);
}

void Game_Manager::TPm_RJ_false() {
    if (!Robot || !Robot->active_in_hierarchy())
        return;
    if (auto* animator = Robot->get_component<Animator>())
        animator->set_bool("myJump", false);
}

// ---- Buttons: the first half now, the second by name 0.25 s later -------------------------
// The second half is scheduled after the first has returned, so the first half's attach
// step (which cancels every pending call) cannot cancel it.

void Game_Manager::mtm_Vexo2Car() {
    Transform_to_Car();
}
void Game_Manager::mtm_Vexo2Car2FlyCar() {
    Transform_to_Car();
    invoke("Transform_to_Lion", kSecondHalfDelay);
}
void Game_Manager::mtm_Vexo2Tank() {
    Transform_to_Tank();
}
void Game_Manager::mtm_Vexo2Dino() {
    Transforn_Robot_to_Crane();
}

void Game_Manager::mtm_Car2Vexo() {
    Transform_car_to_Robot();
}
void Game_Manager::mtm_Car2FlyCar() {
    Transform_car_to_Robot();
    invoke("Transform_to_Lion", kSecondHalfDelay);
}
void Game_Manager::mtm_Car2Vexo2Tank() {
    Transform_car_to_Robot();
    invoke("Transform_to_Tank", kSecondHalfDelay);
}
void Game_Manager::mtm_Car2Vexo2Dino() {
    Transform_car_to_Robot();
    invoke("Transforn_Robot_to_Crane", kSecondHalfDelay);
}

void Game_Manager::mtm_CarFly2Car2Vexo() {
    Transform_Lion_to_Robot();
}
void Game_Manager::mtm_CarFly2Car() {
    Transform_Lion_to_Robot();
    invoke("Transform_to_Car", kSecondHalfDelay);
}
void Game_Manager::mtm_CarFly2Car2Vexo2Tank() {
    // Follows the other vehicle-to-vehicle buttons: back to the robot, then the tank.
    Transform_Lion_to_Robot();
    invoke("Transform_to_Tank", kSecondHalfDelay);
}
void Game_Manager::mtm_CarFly2Car2Vexo2Dino() {
    Transform_Lion_to_Robot();
    invoke("Transforn_Robot_to_Crane", kSecondHalfDelay);
}

void Game_Manager::mtm_Tank2Vexo() {
    Transform_Tank_to_Robot();
}
void Game_Manager::mtm_Tank2Vexo2Car() {
    Transform_Tank_to_Robot();
    invoke("Transform_to_Car", kSecondHalfDelay);
}
void Game_Manager::mtm_Tank2Vexo2Car2CarFly() {
    // Follows the other vehicle-to-vehicle buttons: back to the robot, then the flying vehicle.
    Transform_Tank_to_Robot();
    invoke("Transform_to_Lion", kSecondHalfDelay);
}
void Game_Manager::mtm_Tank2Vexo2Dino() {
    Transform_Tank_to_Robot();
    invoke("Transforn_Robot_to_Crane", kSecondHalfDelay);
}

void Game_Manager::mtm_Dino2Vexo() {
    Transform_Crane_to_Robot();
}
void Game_Manager::mtm_Dino2Vexo2Car() {
    Transform_Crane_to_Robot();
    invoke("Transform_to_Car", kSecondHalfDelay);
}
void Game_Manager::mtm_Dino2Vexo2Car2CarFly() {
    Transform_Crane_to_Robot();
    invoke("Transform_to_Lion", kSecondHalfDelay);
}
void Game_Manager::mtm_Dino2Vexo2Tank() {
    Transform_Crane_to_Robot();
    invoke("Transform_to_Tank", kSecondHalfDelay);
}

}  // namespace vexo
