#include "platform/packages/traffic_vehicle.h"

#include "platform/engine/engine.h"
#include "platform/physics/rigidbody.h"

namespace vexo {

void TrafficVehicle::describe(TypeBuilder<TrafficVehicle>& t) {
    t.name("TrafficVehicle")
        .field("manager", &TrafficVehicle::manager)
        .field_in_range("index", &TrafficVehicle::index, -1, TrafficManager::kMostVehicles - 1)
        .field("wreck", &TrafficVehicle::wreck)
        .field("waypoints", &TrafficVehicle::waypoints)
        .field("points", &TrafficVehicle::points)
        .field("speed", &TrafficVehicle::speed)
        .field("arrive_distance", &TrafficVehicle::arrive_distance)
        .method("dead_body", &TrafficVehicle::dead_body);
}

GameObject* TrafficVehicle::dead_body() {
    GameObject* original = wreck.get();
    if (!original)
        return nullptr;
    GameObject& self = game_object();
    return &engine().world().instantiate(*original, self.position(), self.rotation());
}

void TrafficVehicle::fill_loop(std::vector<Vec3>& out) const {
    out.clear();
    if (waypoints.empty()) {
        out.insert(out.end(), points.begin(), points.end());
        return;
    }
    for (const auto& w : waypoints)
        if (w)
            out.push_back(w->position());
}

void TrafficVehicle::on_enable() {
    // However it came back (a respawn, or game code activating it), it is in the traffic
    // again and the next removal request must take it out.
    removed_ = false;
    if (!manager)
        manager = Ref<TrafficManager>(TrafficManager::instance(engine()));
    manager->register_vehicle(*this);
}

void TrafficVehicle::on_destroy() {
    if (TrafficManager* m = manager.get())
        m->unregister_vehicle(*this);
}

const std::vector<Vec3>& TrafficVehicle::current_loop() {
    if (waypoints.empty())
        return points;
    fill_loop(path_);
    return path_;
}

void TrafficVehicle::face(Vec3 direction, Rigidbody* body) {
    direction.y = 0;
    if (direction.length_squared() < 1e-10f)
        return;
    // A car held up keeps the way it went: the same direction, bit for bit, turns to the
    // same heading, so the last one is reused.
    if (!has_heading_ || !same_bits(direction, heading_for_)) {
        heading_ = Quat::look_rotation(direction.normalized());
        heading_for_ = direction;
        has_heading_ = true;
    }
    if (body)
        body->move_rotation(heading_);
    else
        game_object().set_rotation(heading_);
}

void TrafficVehicle::fixed_update() {
    const std::vector<Vec3>& path = current_loop();
    if (path.empty())
        return;
    int count = int(path.size());
    if (next_ < 0 || next_ >= count)
        next_ = 0;
    GameObject& self = game_object();
    float dt = engine().clock().fixed_delta_time();

    Rigidbody* body = get_component<Rigidbody>();
    if (body && body->is_dynamic()) {
        Vec3 to = path[size_t(next_)] - self.position();
        to.y = 0;
        if (to.length() <= arrive_distance) {
            next_ = (next_ + 1) % count;
            to = path[size_t(next_)] - self.position();
            to.y = 0;
        }
        Vec3 dir = to.length_squared() > 1e-10f ? to.normalized() : Vec3();
        body->set_velocity({dir.x * speed, body->velocity.y, dir.z * speed});
        face(dir, body);
        return;
    }

    // Kinematic: the whole step's distance is spent along the loop, turning at points,
    // so a car keeps an even pace whatever the step length. At most one lap per step
    // keeps a loop of coincident points from spinning here.
    Vec3 position = self.position();
    float budget = speed * dt;
    Vec3 heading;
    for (int visited = 0; budget > 0 && visited <= count; ++visited) {
        Vec3 to = path[size_t(next_)] - position;
        float d = to.length();
        if (d > budget) {
            heading = to / d;
            position += heading * budget;
            break;
        }
        if (d > 1e-6f)
            heading = to / d;
        position = path[size_t(next_)];
        budget -= d;
        next_ = (next_ + 1) % count;
    }
    move_object(self, body, position);
    face(heading, body);
}

void TrafficVehicle::take_out() {
    removed_ = true;
    GameObject& self = game_object();
    self.set_active(false);
    if (GameObject* parent = self.parent())
        self.set_position(parent->position());
}

void TrafficVehicle::bring_back() {
    if (!removed_)
        return;  // already back in the traffic by other means
    std::vector<Vec3> path = loop();
    GameObject& self = game_object();
    if (!path.empty()) {
        self.set_position(path.front());
        next_ = path.size() > 1 ? 1 : 0;
        if (path.size() > 1) {
            Vec3 d = path[1] - path[0];
            d.y = 0;
            if (d.length_squared() > 1e-10f)
                self.set_rotation(Quat::look_rotation(d.normalized()));
        }
    }
    if (auto* body = get_component<Rigidbody>())
        body->set_velocity({});
    self.set_active(true);
}

}  // namespace vexo
