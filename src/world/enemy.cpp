/*
 * Defines the enemies, their bullets and wrecks, and some small scene helpers. Most reactions
 * start from a contact that is first checked for the player's tag, and kills and damage are
 * reported to Game_Manager::instance when there is one. Enemies and enemy cars are deactivated
 * rather than destroyed, while bullets and debris are destroyed. Delayed steps are started by
 * method name through invoke(), so those names must match the ones registered in describe().
 */
#include "world/enemy.h"

#include <fmt/format.h>

#include "gameplay/game_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace vexo {

namespace {
constexpr float kTrafficLookupDelay = 0.3f;  // the controller finds the manager at 0.2 s

void score_kill() {
    if (Game_Manager* gm = Game_Manager::instance.get())
        gm->Score_Counter();
}

// A contact whose other object no longer resolves counts as not the player.
bool is_player(const Contact& contact) {
    GameObject* other = contact.other.get();
    return other && other->compare_tag("Player");
}
}  // namespace

// ---- Enemy ----------------------------------------------------------------------------

void Enemy::describe(TypeBuilder<Enemy>& t) {
    t.name("Enemy")
        .field("TargetCanvas", &Enemy::TargetCanvas)
        .field("Enemy_Destory_Particals", &Enemy::Enemy_Destory_Particals)
        .method("Enemy_Destory", &Enemy::Enemy_Destory);
}

void Enemy::on_collision_enter(const Contact& contact) {
    if (!is_player(contact))
        return;
    GameObject& self = game_object();
    if (GameObject* effect = Enemy_Destory_Particals.get())
        engine().world().instantiate(*effect, self.position(), self.rotation());
    self.set_active(false);
    score_kill();
}

// Scores the same as a player contact, but leaves no effect of its own.
void Enemy::Enemy_Destory() {
    score_kill();
    game_object().set_active(false);
}

// ---- Enemy_Bullet ---------------------------------------------------------------------

void Enemy_Bullet::describe(TypeBuilder<Enemy_Bullet>& t) {
    t.name("Enemy_Bullet");
}

void Enemy_Bullet::on_collision_enter(const Contact& contact) {
    // Comes before the player test, so a bullet that hits a wall or another enemy is removed too.
    engine().world().destroy(game_object());
    if (!is_player(contact))
        return;
    if (Game_Manager* gm = Game_Manager::instance.get())
        gm->ApplyDamageToPayer(1);
}

// ---- Enem_Car -------------------------------------------------------------------------

void Enem_Car::describe(TypeBuilder<Enem_Car>& t) {
    t.name("Enem_Car")
        .field("trafficMgr", &Enem_Car::trafficMgr)
        .method("Car_off", &Enem_Car::Car_off);
}

void Enem_Car::start() {
    // A manager assigned in the scene is kept. Otherwise it is copied from the controller after
    // 0.3 s, because an earlier lookup could run before the controller has found its own at 0.2 s.
    start_routine(kTrafficLookupDelay, [this] {
        if (trafficMgr)
            return;
        if (Game_Manager* gm = Game_Manager::instance.get())
            trafficMgr = gm->TM;
    });
}

// Takes the car out without a contact: unlike a collision it drops no wreck, does not move the car
// to its parent, and scores even when the object has no traffic vehicle.
void Enem_Car::Car_off() {
    score_kill();
    Vehicleunit = traffic::vehicle_of(game_object());
    if (Vehicleunit)
        traffic::remove(traffic::manager_of(*Vehicleunit), traffic::list_index(*Vehicleunit));
    game_object().set_active(false);
}

// The order matters: the wreck is dropped while the car still stands where it was hit, and only
// afterwards is the car taken from the traffic list, deactivated and moved.
void Enem_Car::on_collision_enter(const Contact& contact) {
    if (!is_player(contact))
        return;
    GameObject& self = game_object();
    Vehicleunit = traffic::vehicle_of(self);
    // Every enemy car is a traffic vehicle; one without is a scene fault and only parks.
    if (Vehicleunit)
        traffic::drop_wreck(*Vehicleunit);
    name = &self;
    if (Vehicleunit) {
        score_kill();
        traffic::remove(traffic::manager_of(*Vehicleunit), traffic::list_index(*Vehicleunit));
    }
    self.set_active(false);
    // Parks the hidden car at its parent's pose, so that it does not stay at the crash site; a car
    // without a parent keeps its place.
    if (GameObject* holder = self.parent()) {
        self.set_position(holder->position());
        self.set_rotation(holder->rotation());
    }
    if (Vehicleunit)
        engine().log().log(fmt::format("Index{}", traffic::list_index(*Vehicleunit)));
    name = nullptr;
    Vehicleunit = nullptr;
}

// ---- Deadbody -------------------------------------------------------------------------

void Deadbody::describe(TypeBuilder<Deadbody>& t) {
    t.name("Deadbody")
        .field("DestroyTime", &Deadbody::DestroyTime)
        .field("AddRandomForce", &Deadbody::AddRandomForce)
        .field("AddRandomTouque", &Deadbody::AddRandomTouque)
        .field("Direction", &Deadbody::Direction)
        .field("RandomMinForce", &Deadbody::RandomMinForce)
        .field("RandomMaxForce", &Deadbody::RandomMaxForce)
        .field("MinTorque", &Deadbody::MinTorque)
        .field("MaxTorque", &Deadbody::MaxTorque)
        .method("DestroySelf", &Deadbody::DestroySelf);
}

void Deadbody::start() {
    // A DestroyTime of 0 means that no removal is scheduled here and the body stays.
    if (DestroyTime != 0)
        invoke("DestroySelf", DestroyTime);
    Random& random = engine().random();
    if (AddRandomForce) {
        _rigidbody = get_component<Rigidbody>();
        // The random number scales Direction, which is not normalised, so its length counts as
        // well: with the default (0.1, 1, 0.15) and r = 80 the force is (8, 80, 12), mostly
        // upwards.
        const float r = random.range(RandomMinForce, RandomMaxForce);
        if (_rigidbody)
            _rigidbody->add_force(Direction * r);
    }
    if (AddRandomTouque) {
        _rigidbody = get_component<Rigidbody>();
        // A separate draw, so spin and push vary independently; Direction serves here as the axis
        // of the torque.
        const float r = random.range(MinTorque, MaxTorque);
        if (_rigidbody)
            _rigidbody->add_torque(Direction * r);
    }
}

void Deadbody::DestroySelf() {
    engine().world().destroy(game_object());
}

// ---- BuildingOn -----------------------------------------------------------------------

void BuildingOn::describe(TypeBuilder<BuildingOn>& t) {
    t.name("BuildingOn")
        .field("DelayOn", &BuildingOn::DelayOn)
        .method("OnBuilding", &BuildingOn::OnBuilding);
}

// The call is queued while the object is going inactive, so the building's return depends on
// invoke() still firing for an inactive object.
void BuildingOn::on_disable() {
    invoke("OnBuilding", DelayOn);
}

void BuildingOn::OnBuilding() {
    game_object().set_active(true);
    // Reactivating the object does not undo a collider that was switched off by itself, so it is
    // enabled separately.
    if (auto* collider = get_component<Collider>())
        collider->set_enabled(true);
}

// ---- RemoveTraffic --------------------------------------------------------------------

void RemoveTraffic::describe(TypeBuilder<RemoveTraffic>& t) {
    t.name("RemoveTraffic").field("vehicleUnit", &RemoveTraffic::vehicleUnit);
}

void RemoveTraffic::awake() {
    // The returned reference is dropped; the call is made only for what instance() does, and
    // on_trigger_enter asks for the manager again.
    TrafficManager::instance(engine());
}

void RemoveTraffic::on_trigger_enter(const Contact& contact) {
    GameObject* other = contact.other.get();
    if (!other || !other->compare_tag("Traffic"))
        return;
    // The vehicle removed is the one this zone belongs to, not the one that drove in; the other
    // object only has to carry the "Traffic" tag.
    if (TrafficVehicle* own = vehicleUnit.get())
        traffic::remove(&TrafficManager::instance(engine()), traffic::list_index(*own));
    engine().log().log("Vehicle Removed");
}

// ---- Events_Manager and ActionEvent ---------------------------------------------------

void Events_Manager::describe(TypeBuilder<Events_Manager>& t) {
    t.name("Events_Manager")
        .field("Ground", &Events_Manager::Ground)
        .field("ON", &Events_Manager::ON)
        .method("onobject", &Events_Manager::onobject);
}

void Events_Manager::start() {
    onobject();
}

void Events_Manager::onobject() {
    if (GameObject* ground = Ground.get())
        ground->set_active(true);
}

void ActionEvent::describe(TypeBuilder<ActionEvent>& t) {
    t.name("ActionEvent")
        .field("EventString", &ActionEvent::EventString)
        .field("AnimEvent", &ActionEvent::AnimEvent)
        .method("Action", &ActionEvent::Action);
}

void ActionEvent::Action(const std::string& a) {
    // The text must match exactly, including case. The bindings then run in list order.
    if (a != EventString)
        return;
    for (const MethodBinding& call : AnimEvent)
        call.invoke();
}

}  // namespace vexo
