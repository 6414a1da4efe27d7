#include "gameplay/weapons/object_pooling.h"

#include "gameplay/weapons/p_bullet.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/physics/rigidbody.h"

namespace vexo {

void ObjectPooling::describe(TypeBuilder<ObjectPooling>& t) {
    t.name("ObjectPooling")
        .field("Bullet", &ObjectPooling::Bullet)
        .field("Cube", &ObjectPooling::Cube)
        .field("Pooling", &ObjectPooling::Pooling)
        .field("B_PR", &ObjectPooling::B_PR)
        .method("Shooting_Btn", &ObjectPooling::Shooting_Btn);
}

void ObjectPooling::awake() {
    instance = this;
}

void ObjectPooling::start() {
    GameObject* bullet = Bullet.get();
    if (!bullet)
        return;
    Pooling.reserve(Pooling.size() + kPoolSize);
    for (int n = 0; n < kPoolSize; ++n) {
        GameObject& copy = engine().world().instantiate(*bullet);
        copy.set_active(false);
        Pooling.emplace_back(copy);
    }
}

GameObject* ObjectPooling::Find_Pool_Obj() const {
    for (const Ref<GameObject>& entry : Pooling) {
        GameObject* projectile = entry.get();
        if (projectile && !projectile->active_in_hierarchy())
            return projectile;
    }
    return nullptr;
}

void ObjectPooling::Shooting_Btn() {
    GameObject* projectile = Find_Pool_Obj();
    if (!projectile)
        return;  // all in flight: the press is lost
    if (Cube)
        projectile->set_position(Cube->position());
    projectile->set_active(true);
}

void Bullet_Travel::describe(TypeBuilder<Bullet_Travel>& t) {
    t.name("Bullet_Travel")
        .field("speed", &Bullet_Travel::speed)
        .method("offthis", &Bullet_Travel::offthis);
}

void Bullet_Travel::update() {
    GameObject& self = game_object();
    // Velocity before rotation: each frame flies along the aim of the frame before.
    if (auto* body = get_component<Rigidbody>())
        body->velocity = self.forward() * speed;
    invoke("offthis", kFlightTime);
    if (ObjectPooling* pool = ObjectPooling::instance.get(); pool && pool->B_PR)
        self.set_rotation(pool->B_PR->rotation());
}

void Bullet_Travel::on_collision_enter(const Contact&) {
    // A projectile that deals hits goes back to the pool after dealing them, whatever the
    // order of its components.
    if (!get_component<P_Bullet>())
        offthis();
}

// A shot that ended must not keep the switch-offs of its flight: they would cut short its
// next flight from the pool.
void Bullet_Travel::on_disable() {
    cancel_invoke("offthis");
}

void Bullet_Travel::offthis() {
    game_object().set_active(false);
}

}  // namespace vexo
