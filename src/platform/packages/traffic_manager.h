#pragma once

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/static_ref.h"

namespace vexo {

class Engine;
class GameObject;
class TrafficVehicle;
class Rigidbody;

// The city traffic system's manager. It keeps the list of its vehicles (a vehicle's list
// index is its place in `vehicles`), takes vehicles out of the traffic and, when
// `respawn_delay` is above 0, brings them back at the start of their loops that many
// seconds later (a manager deactivated in the meantime brings none back). The game finds the
// manager in the scene and tells it which object is the player.
class TrafficManager : public Reflected<TrafficManager> {
  public:
    static void describe(TypeBuilder<TrafficManager>& t);

    // The object the traffic keeps itself around (shared by every manager of the run).
    static inline StaticRef<GameObject> tracked_player;

    // The active manager of the scene, or nullptr.
    static TrafficManager* find(Engine& engine);
    // The scene's manager, active or not; a new object carrying one when there is none.
    static TrafficManager& instance(Engine& engine);

    // Far more than a city holds; a vehicle's index from scene data stays below it.
    static constexpr int kMostVehicles = 4096;

    // Slots stay in place when a vehicle leaves, so list indices never shift.
    std::vector<Ref<TrafficVehicle>> vehicles;
    float respawn_delay = 0;  // seconds; 0 = a removed vehicle stays out

    // Deactivates the vehicle and parks it on its parent's position. Indices without a
    // vehicle, and vehicles already out of the traffic, are ignored.
    void remove_vehicle(int index);
    TrafficVehicle* vehicle(int index) const;
    int vehicle_count() const { return int(vehicles.size()); }

    // Called by vehicles as they are enabled; keeps a vehicle's index from scene data
    // unless another vehicle holds it. Returns the index.
    int register_vehicle(TrafficVehicle& vehicle);
    void unregister_vehicle(const TrafficVehicle& vehicle);
};

// A car of the city traffic. While active it drives its loop of points (the positions of
// `waypoints`, or `points` when there are none) at `speed`, facing the way it goes: it
// moves itself, or sets its Rigidbody's velocity when it has a dynamic one. It heads for
// the loop's first point first, so a car placed anywhere joins its loop.
class TrafficVehicle : public Reflected<TrafficVehicle> {
  public:
    static void describe(TypeBuilder<TrafficVehicle>& t);

    Ref<TrafficManager> manager;  // the scene's manager when scene data leaves it empty
    int index = -1;               // list index; -1 = the next free one at registration
    Ref<GameObject> wreck;        // copied by dead_body()
    std::vector<Ref<GameObject>> waypoints;
    std::vector<Vec3> points;
    float speed = 8;               // m/s
    float arrive_distance = 0.5f;  // a body counts as arrived this close to a point

    // Copies the wreck at the vehicle's pose; nullptr without a wreck.
    GameObject* dead_body();
    // The loop's point positions as they are now.
    std::vector<Vec3> loop() const {
        std::vector<Vec3> out;
        fill_loop(out);
        return out;
    }
    int next_point() const { return next_; }
    bool removed() const { return removed_; }

    void on_enable() override;
    void fixed_update() override;
    void on_destroy() override;

  private:
    friend class TrafficManager;
    void take_out();
    void bring_back();
    void face(Vec3 direction, Rigidbody* body);
    void fill_loop(std::vector<Vec3>& out) const;
    // The loop to drive this step: `points` as they are, or the waypoints' positions.
    const std::vector<Vec3>& current_loop();

    std::vector<Vec3> path_;  // kept between steps so that driving does not allocate
    // The heading last turned to, and the direction it was made for.
    Vec3 heading_for_;
    Quat heading_;
    bool has_heading_ = false;
    int next_ = 0;
    bool removed_ = false;
};

}  // namespace vexo
