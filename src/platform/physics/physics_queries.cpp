// The queries of PhysicsWorld. They read every registered collider at its object's
// current pose rather than the broad phase of the last step: a query made after game
// code moved, spawned or enabled something must see it, and the engine has no notice
// of pose changes to keep a structure up to date between steps. Each collider costs a
// layer test and a bounding-sphere test unless it is near the query.

#include <algorithm>
#include <cmath>

#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/shape_query.h"

namespace vexo {

namespace {

struct Found {
    Hit hit;
    uint32_t serial;
};

// Nearest first; colliders at the same distance in the order they were enabled.
void sort_found(std::vector<Found>& found) {
    std::sort(found.begin(), found.end(), [](const Found& x, const Found& y) {
        if (x.hit.distance != y.hit.distance)
            return x.hit.distance < y.hit.distance;
        return x.serial < y.serial;
    });
}

std::vector<Hit> hits_of(std::vector<Found>& found) {
    sort_found(found);
    std::vector<Hit> hits;
    hits.reserve(found.size());
    for (Found& f : found)
        hits.push_back(f.hit);
    return hits;
}

float query_length(float max_distance) {
    if (!(max_distance > 0))
        return 0;  // NaN too
    return std::min(max_distance, PhysicsWorld::kMaxQueryDistance);
}

// From the touched point towards where the query's shape is; `fallback` when the two
// coincide (the shape's centre is inside the collider).
Vec3 normal_between(Vec3 point, Vec3 at, Vec3 fallback) {
    Vec3 n = (at - point).normalized();
    return n == Vec3{} ? fallback : n;
}

}  // namespace

const std::vector<uint32_t>& PhysicsWorld::query_layers() const {
    if (const uint64_t changes = engine_.world().layer_changes(); changes != query_layers_of_) {
        for (size_t i = 0; i < colliders_.size(); ++i)
            query_layers_[i] = LayerMatrix::bit(colliders_[i]->game_object().layer());
        query_layers_of_ = changes;
    }
    return query_layers_;
}

template <class F>
void PhysicsWorld::for_each_queried(uint32_t layer_mask, bool include_triggers, F&& fn) const {
    const std::vector<uint32_t>& layers = query_layers();
    for (size_t slot = 0; slot < colliders_.size(); ++slot) {
        if (!(layers[slot] & layer_mask))
            continue;
        Collider* c = colliders_[slot];
        if (!c->is_trigger || include_triggers)
            fn(c);
    }
}

std::vector<Hit> PhysicsWorld::sphere_sweep(Vec3 origin, float radius, Vec3 direction,
                                            float max_distance, uint32_t layer_mask,
                                            bool include_triggers) const {
    std::vector<Hit> hits;
    sphere_sweep(hits, origin, radius, direction, max_distance, layer_mask, include_triggers);
    return hits;
}

void PhysicsWorld::sphere_sweep(std::vector<Hit>& hits, Vec3 origin, float radius, Vec3 direction,
                                float max_distance, uint32_t layer_mask,
                                bool include_triggers) const {
    std::vector<std::pair<Hit, uint32_t>>& found = query_scratch_;
    found.clear();
    const Vec3 dir = direction.normalized();
    // Without a direction there is nowhere to go: the sweep is an overlap at the origin.
    const float length = dir == Vec3{} ? 0.0f : query_length(max_distance);
    radius = radius > 0 ? radius : 0.0f;
    const Vec3 backwards = dir == Vec3{} ? Vec3::up() : -dir;
    for_each_queried(layer_mask, include_triggers, [&](Collider* c) {
        GameObject& object = c->game_object();
        const physics::Shape shape = c->world_shape();
        if (!physics::may_reach(shape, origin, dir, length, radius))
            return;
        std::optional<float> d = physics::sweep_sphere(shape, origin, dir, length, radius);
        if (!d)
            return;
        Vec3 at = origin + dir * *d;
        Vec3 point = physics::closest_point(shape, at);
        found.push_back({{Ref<Collider>(c), Ref<GameObject>(&object), *d, point,
                          normal_between(point, at, backwards)},
                         c->serial_});
    });
    // Nearest first; colliders at the same distance in the order they were enabled.
    std::sort(found.begin(), found.end(), [](const auto& x, const auto& y) {
        if (x.first.distance != y.first.distance)
            return x.first.distance < y.first.distance;
        return x.second < y.second;
    });
    hits.clear();
    for (const auto& f : found)
        hits.push_back(f.first);
}

std::optional<Hit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float max_distance,
                                         uint32_t layer_mask, bool include_triggers) const {
    const Vec3 dir = direction.normalized();
    if (dir == Vec3{})
        return std::nullopt;
    const float length = query_length(max_distance);
    std::optional<Found> best;
    for_each_queried(layer_mask, include_triggers, [&](Collider* c) {
        GameObject& object = c->game_object();
        const physics::Shape shape = c->world_shape();
        if (!physics::may_reach(shape, origin, dir, length, 0))
            return;
        if (physics::distance(shape, origin) <= 0)
            return;  // the ray starts inside
        std::optional<float> d = physics::sweep_sphere(shape, origin, dir, length, 0);
        if (!d)
            return;
        if (best &&
            (best->hit.distance < *d || (best->hit.distance == *d && best->serial < c->serial_)))
            return;
        Vec3 at = origin + dir * *d;
        // The ray ends on the surface; the normal is the surface's, found by backing off
        // a little along the ray.
        Vec3 outside = at - dir * 1e-3f;
        Vec3 point = physics::closest_point(shape, at);
        Vec3 surface = physics::closest_point(shape, outside);
        best = Found{{Ref<Collider>(c), Ref<GameObject>(&object), *d, point,
                      normal_between(surface, outside, -dir)},
                     c->serial_};
    });
    if (!best)
        return std::nullopt;
    return best->hit;
}

std::vector<Hit> PhysicsWorld::overlap_sphere(Vec3 center, float radius, uint32_t layer_mask,
                                              bool include_triggers) const {
    std::vector<Found> found;
    radius = radius > 0 ? radius : 0.0f;
    for_each_queried(layer_mask, include_triggers, [&](Collider* c) {
        GameObject& object = c->game_object();
        const physics::Shape shape = c->world_shape();
        if (!physics::may_reach(shape, center, Vec3{}, 0, radius))
            return;
        float d = physics::distance(shape, center);
        if (d > radius)
            return;
        Vec3 point = physics::closest_point(shape, center);
        found.push_back({{Ref<Collider>(c), Ref<GameObject>(&object), d, point,
                          normal_between(point, center, Vec3::up())},
                         c->serial_});
    });
    return hits_of(found);
}

}  // namespace vexo
