/*
 * Runs the hero's powers from button press to blast. A press on the ground goes through
 * start_power, which sets the camera, the animation and root motion and schedules Jump_Blast; the
 * blast raises the cool-down cover and strikes each object in its sweep once. Nothing here ends a
 * power by itself: PowerEnd or PowerEnd1 has to be called to give back the camera and root motion.
 * A missing camera or animator only skips its own part, while a missing controller counts as not
 * grounded and stops the power.
 */
#include "gameplay/powers/power_handler.h"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

#include "gameplay/game_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/packages/third_person.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/animator.h"
#include "world/enemy.h"
#include "world/traffic_link.h"

namespace vexo {

namespace {
constexpr float kPowerBlastDelay = 2;  // seconds from the press to the blast
constexpr float kNewPowerBlastDelay = 0.2f;
constexpr float kCoverTime = 2;  // seconds the cool-down cover stays
// The endings go back to these fixed values, not to what the camera had before a power, so a new
// resting view in the scene has to be copied here.
constexpr float kRestFieldOfView = 60;
constexpr float kRestHeight = 2.4f;
}  // namespace

// start_power schedules Jump_Blast by its registered name, so that string and the one given to
// invoke have to change together.
void my_Power_Handler::describe(TypeBuilder<my_Power_Handler>& t) {
    t.name("my_Power_Handler")
        .field("Cube_D", &my_Power_Handler::Cube_D)
        .field("trafficMgr", &my_Power_Handler::trafficMgr)
        .field("Fast", &my_Power_Handler::Fast)
        .field("Camera", &my_Power_Handler::Camera)
        .field("Enemy_Destory_Particals", &my_Power_Handler::Enemy_Destory_Particals)
        .field("Player", &my_Power_Handler::Player)
        .field("Fast_Particals", &my_Power_Handler::Fast_Particals)
        .field("JumpParticals", &my_Power_Handler::JumpParticals)
        .field("JumpParticals1", &my_Power_Handler::JumpParticals1)
        .field("JumpParticals2", &my_Power_Handler::JumpParticals2)
        .field("JumpParticals3", &my_Power_Handler::JumpParticals3)
        .field("c_particals", &my_Power_Handler::c_particals)
        .field("L_hand", &my_Power_Handler::L_hand)
        .field("R_hand", &my_Power_Handler::R_hand)
        .field("Btn", &my_Power_Handler::Btn)
        .field("playerControl", &my_Power_Handler::playerControl)
        .field("EffectRadius", &my_Power_Handler::EffectRadius)
        .field("DamageLayer", &my_Power_Handler::DamageLayer)
        .field("DamageCar", &my_Power_Handler::DamageCar)
        .method("Fast_On", &my_Power_Handler::Fast_On)
        .method("Fast_Off", &my_Power_Handler::Fast_Off)
        .method("SuperPower", &my_Power_Handler::SuperPower)
        .method("SuperPower1", &my_Power_Handler::SuperPower1)
        .method("NewPower", &my_Power_Handler::NewPower)
        .method("PowerEnd", &my_Power_Handler::PowerEnd)
        .method("PowerEnd1", &my_Power_Handler::PowerEnd1)
        .method("deathanimation", &my_Power_Handler::deathanimation)
        .method("Jump_Particals", &my_Power_Handler::Jump_Particals)
        .method("Jump_Particals1", &my_Power_Handler::Jump_Particals1)
        .method("Jump_Particals2", &my_Power_Handler::Jump_Particals2)
        .method("TornadoCaller", &my_Power_Handler::TornadoCaller)
        .method("TornadoCallerOff", &my_Power_Handler::TornadoCallerOff)
        .method("roll_Camera_On", &my_Power_Handler::roll_Camera_On)
        .method("roll_Camera_Off", &my_Power_Handler::roll_Camera_Off)
        .method("Robotuion", &my_Power_Handler::Robotuion)
        .method("Jump_Blast", &my_Power_Handler::Jump_Blast)
        .method("Clap_Particals", &my_Power_Handler::Clap_Particals)
        .method("hand_Par", &my_Power_Handler::hand_Par)
        // Reached only through scheduled calls, which go by name.
        .method("off_CD", &my_Power_Handler::off_CD);
}

void my_Power_Handler::awake() {
    // 64 is a starting capacity, not a limit: a larger blast makes the lists grow.
    blast_hits_.reserve(64);
    blast_struck_.reserve(64);
    instance = this;
    Game_Manager::power_handler = this;
    (void)Vehicleunit;
}

void my_Power_Handler::on_enable() {
    GameObject* player = Player.get();
    // The animator is looked up on each enable, so a Player swapped in between is picked up only
    // at the next enable.
    aMi = player ? player->get_component<Animator>() : nullptr;
}

// ---- Helpers --------------------------------------------------------------------------

bool my_Power_Handler::grounded() const {
    const ThirdPersonController* control = playerControl.get();
    return control && control->grounded();
}

ThirdPersonCamera* my_Power_Handler::camera() const {
    GameObject* holder = Camera.get();
    ThirdPersonCamera* cam = holder ? holder->get_component<ThirdPersonCamera>() : nullptr;
    // A camera without states counts as no camera, which is what lets the setters call front()
    // unchecked.
    return cam && !cam->states.empty() ? cam : nullptr;
}

// The boost, the powers and the roll camera share this one value, so the last call wins.
void my_Power_Handler::set_field_of_view(float degrees) {
    if (ThirdPersonCamera* cam = camera())
        cam->states.front().field_of_view = degrees;
}

void my_Power_Handler::set_height(float height) {
    if (ThirdPersonCamera* cam = camera())
        cam->states.front().height = height;
}

void my_Power_Handler::set_root_motion(bool on) {
    if (ThirdPersonController* control = playerControl.get())
        control->set_root_motion(on);
}

// Callers check grounded() first, since nothing in here does. As an example, SuperPower(3) plays
// "power_3" at a field of view of 80 and blasts 2 seconds later.
void my_Power_Handler::start_power(int number, float field_of_view, float blast_delay) {
    set_field_of_view(field_of_view);
    if (Animator* animator = aMi.get())
        animator->play(fmt::format("power_{}", number));
    set_root_motion(true);
    // The blast runs on its own delay and does not follow the animation, so a clip with a
    // different timing needs a different delay constant.
    invoke("Jump_Blast", blast_delay);
}

// ---- Speed boost ----------------------------------------------------------------------

void my_Power_Handler::Fast_On() {
    set_field_of_view(80);
    set_active(Fast_Particals, true);
    Fast = true;
}

void my_Power_Handler::Fast_Off() {
    set_field_of_view(kRestFieldOfView);
    set_active(Fast_Particals, false);
    Fast = false;
}

// ---- Power starts and ends ------------------------------------------------------------

void my_Power_Handler::SuperPower(int powerno) {
    // A press in the air is dropped before anything has changed, so there is nothing to undo.
    if (!grounded())
        return;
    // Takes down a cover left from an earlier blast at once. Its scheduled end may still be
    // pending; that call finds the cover already down or is cancelled by the next on_CD.
    off_CD();
    set_height(3);
    start_power(powerno, 80, kPowerBlastDelay);
}

void my_Power_Handler::SuperPower1(int PowerNo) {
    if (!grounded())
        return;
    off_CD();
    set_height(3.5f);
    start_power(PowerNo, 85, kPowerBlastDelay);
}

void my_Power_Handler::NewPower(int P_NO) {
    if (!grounded())
        return;
    start_power(P_NO, 90, kNewPowerBlastDelay);
}

// Does not touch the camera height, which suits NewPower. The height raised by SuperPower or
// SuperPower1 is brought back by PowerEnd1 or Clap_Particals.
void my_Power_Handler::PowerEnd() {
    set_field_of_view(kRestFieldOfView);
    set_root_motion(false);
}

void my_Power_Handler::PowerEnd1() {
    set_field_of_view(kRestFieldOfView);
    set_height(kRestHeight);
    set_root_motion(false);
}

// ---- Effects --------------------------------------------------------------------------

void my_Power_Handler::Jump_Particals() {
    set_active(JumpParticals, true);
}
void my_Power_Handler::Jump_Particals1() {
    set_active(JumpParticals1, true);
}
void my_Power_Handler::Jump_Particals2() {
    set_active(JumpParticals2, true);
}
void my_Power_Handler::TornadoCaller() {
    set_active(JumpParticals3, true);
}

// Also ends a widened view, although TornadoCaller does not widen it; that was done by whichever
// call set the field of view last.
void my_Power_Handler::TornadoCallerOff() {
    set_field_of_view(kRestFieldOfView);
    set_active(JumpParticals3, false);
}

void my_Power_Handler::roll_Camera_On() {
    set_field_of_view(90);
}
void my_Power_Handler::roll_Camera_Off() {
    set_field_of_view(kRestFieldOfView);
}

void my_Power_Handler::Robotuion() {
    if (Game_Manager* gm = Game_Manager::instance.get())
        set_active(gm->Robot_UI, true);
}

// Trades the two hand effects that hand_Par switched on for the clap effect and lowers the camera
// to its resting height.
void my_Power_Handler::Clap_Particals() {
    set_active(c_particals, true);
    set_active(L_hand, false);
    set_active(R_hand, false);
    set_height(kRestHeight);
}

void my_Power_Handler::hand_Par() {
    set_active(L_hand, true);
    set_active(R_hand, true);
}

// ---- Cool-down cover ------------------------------------------------------------------

// Two blasts within the cover time keep the cover up for the full time after the later
// one: the earlier blast's pending end is dropped.
void my_Power_Handler::on_CD() {
    set_active(Cube_D, true);
    // Has to come before the new invoke, or it would cancel that one too and the cover would stay
    // up. With blasts at 0 and 1.5 seconds, the end due at 2 is dropped and the cover goes at 3.5.
    cancel_invoke("off_CD");
    invoke("off_CD", kCoverTime);
}

void my_Power_Handler::off_CD() {
    set_active(Cube_D, false);
}

// ---- The blast ------------------------------------------------------------------------

void my_Power_Handler::Jump_Blast() {
    on_CD();
    GameObject& self = game_object();
    std::vector<Hit>& hits = blast_hits_;
    // EffectRadius is both the radius of the sphere and the length of its path, so raising it
    // makes the blast wider and longer together.
    engine().service<PhysicsWorld>().sphere_sweep(
        hits, self.position(), EffectRadius, self.forward(), EffectRadius, uint32_t(DamageLayer));
    // An object with several colliders is met once per collider; it is struck only once.
    std::vector<const GameObject*>& struck = blast_struck_;
    struck.clear();
    for (const Hit& hit : hits) {
        // What is struck is the thing that moves as one: an enemy robot whose collider is
        // a child ("Red", "Blue", ...) is hit through its body, on the robot itself.
        GameObject* target = hit.object.get();
        if (const Collider* collider = hit.collider.get())
            if (const Rigidbody* body = collider->attached_rigidbody())
                target = &body->game_object();
        // Three colliders on one body all lead to the same target: the first is recorded and
        // struck, the other two stop here.
        if (!target || std::find(struck.begin(), struck.end(), target) != struck.end())
            continue;
        struck.push_back(target);
        if (Enemy* enemy = target->get_component<Enemy>()) {
            enemy->Enemy_Destory();
            Game_Manager* gm = Game_Manager::instance.get();
            // The effect is one shared object that is moved, not copied, so after a blast that
            // kills several enemies it stands at the last one struck.
            if (GameObject* effect = gm ? gm->EnemyDestoryParticals.get() : nullptr) {
                effect->set_position(target->position());
                effect->set_rotation(target->rotation());
                effect->set_active(true);
            }
        }
        // Tested apart from Enemy, so a target with both components gets both treatments. A car
        // the traffic system does not know leaves no wreck but is still switched off through
        // Car_off.
        if (Enem_Car* car = target->get_component<Enem_Car>()) {
            if (traffic::Vehicle* vehicle = traffic::vehicle_of(*target))
                traffic::drop_wreck(*vehicle);
            car->Car_off();
        }
    }
}

}  // namespace vexo
