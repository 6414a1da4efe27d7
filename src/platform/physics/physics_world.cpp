#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/engine/prefetch.h"
#include "platform/engine/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/cell_levels.h"
#include "platform/physics/collider.h"
#include "platform/physics/morton.h"
#include "platform/physics/pose.h"
#include "platform/physics/radix_sort.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

namespace vexo {

namespace {

bool is_finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

uint64_t pair_key(uint32_t lower, uint32_t higher) {
    return uint64_t(lower) << 32 | higher;
}

// Neighbours in the world get nearby keys: 4 m squares over a 262 km square, with
// everything beyond folded onto its edge.
uint32_t morton_key(Vec3 p) {
    auto quantise = [](float v) {
        return uint32_t(std::clamp(physics::floor_clamped(v * 0.25f, 32768) + 32768, 0, 65535));
    };
    return uint32_t(physics::spread_bits(quantise(p.x)) | physics::spread_bits(quantise(p.z)) << 1);
}

// A box around `origin` that holds every point within `reach` of it, with room for the
// rounding of the shape's own placement (a rotation and a sum, each off by a few units
// of the last place of the figures involved).
physics::Aabb reach_box(Vec3 origin, float reach) {
    const float far = std::max({std::fabs(origin.x), std::fabs(origin.y), std::fabs(origin.z)});
    const float half = reach * (1 + 1e-5f) + far * 1e-6f + 1e-6f;
    const Vec3 h(half, half, half);
    return {origin - h, origin + h};
}

// A walk over pointers to objects spread over the heap (colliders, bodies, their game
// objects) in a world too large for the caches asks, at item i, for the object at
// i + 2 * kWalkSpan, and for what the object at i + kWalkSpan points to, which the first
// asking has brought in by then. In a small world everything is in cache and the asking
// would only cost instructions.
constexpr size_t kWalkSpan = 16;
constexpr size_t kWalkPrefetchFrom = 4096;

// A collider's own fields (a size, a radius) follow the base's.
constexpr size_t kLargestCollider =
    std::max({sizeof(BoxCollider), sizeof(SphereCollider), sizeof(CapsuleCollider)});

// What the proxies and the contacts read of a body: its object, mass, velocity and kind.
[[gnu::always_inline]] inline void prefetch_contact_state(const Rigidbody& b) {
    prefetch_range(&b, &b.is_kinematic + 1);
}

// Turns `q` by the angular velocity `w` (radians per second, world axes) for `dt`.
Quat turned(Quat q, Vec3 w, float dt) {
    float rate = w.length();
    float angle = rate * dt;
    if (angle < 1e-9f)
        return q;
    Vec3 axis = w / rate;
    float s = std::sin(angle * 0.5f);
    Quat turn{axis.x * s, axis.y * s, axis.z * s, std::cos(angle * 0.5f)};
    return (turn * q).normalized();
}

}  // namespace

void PhysicsWorld::set_layers_collide(int a, int b, bool collide) {
    engine_.world().layer_collisions().set(a, b, collide);
}

bool PhysicsWorld::layers_collide(int a, int b) const {
    return engine_.world().layer_collisions().collide(a, b);
}

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine) {
    engine_.add_system(*this);
    query_scratch_.reserve(64);
}

PhysicsWorld::~PhysicsWorld() {
    // Scene objects are gone before services, so nothing is registered any more.
    assert(colliders_.empty() && bodies_.empty() && "physics outlived by its colliders");
    engine_.remove_system(*this);
}

// ---- Registration ------------------------------------------------------------------------

void PhysicsWorld::add(Collider& c) {
    assert(c.slot_ == Collider::kUnregistered && "collider registered twice");
    assert(!stepping_ && "colliders change only outside the step or in its contact hooks");
    c.slot_ = uint32_t(colliders_.size());
    c.serial_ = next_serial_++;
    c.static_generation_ = 0;
    colliders_.push_back(&c);
    query_layers_.push_back(LayerMatrix::bit(c.game_object().layer()));
}

void PhysicsWorld::remove(Collider& c) {
    if (c.slot_ == Collider::kUnregistered)
        return;
    assert(!stepping_ && "colliders change only outside the step or in its contact hooks");
    if (is_static_member(c)) {
        static_members_[c.static_item_].slot = kNone;
        static_gridded_[c.static_item_] = 0;
        ++static_stale_;
    }
    c.static_generation_ = 0;
    Collider* last = colliders_.back();
    const bool last_is_member = is_static_member(*last);  // checked against its old slot
    colliders_[c.slot_] = last;
    query_layers_[c.slot_] = query_layers_.back();
    last->slot_ = c.slot_;
    if (last_is_member)
        static_members_[last->static_item_].slot = last->slot_;
    colliders_.pop_back();
    query_layers_.pop_back();
    c.slot_ = Collider::kUnregistered;
}

void PhysicsWorld::add(Rigidbody& b) {
    assert(b.slot_ == Rigidbody::kUnregistered && "body registered twice");
    assert(!stepping_ && "bodies change only outside the step or in its contact hooks");
    b.slot_ = uint32_t(bodies_.size());
    bodies_.push_back(&b);
    ++bodies_epoch_;
}

void PhysicsWorld::remove(Rigidbody& b) {
    if (b.slot_ == Rigidbody::kUnregistered)
        return;
    assert(!stepping_ && "bodies change only outside the step or in its contact hooks");
    Rigidbody* last = bodies_.back();
    bodies_[b.slot_] = last;
    last->slot_ = b.slot_;
    bodies_.pop_back();
    b.slot_ = Rigidbody::kUnregistered;
    ++bodies_epoch_;
}

bool PhysicsWorld::is_static_member(const Collider& c) const {
    // remove() takes a collider out of the grid's generation and keeps the members' slots
    // in step with the colliders', so the generation alone tells, without a read of the
    // member list (in the grid's order, not the colliders').
    const bool member = c.static_generation_ == static_generation_;
    assert(!member || (c.static_item_ < static_members_.size() &&
                       static_members_[c.static_item_].slot == c.slot_));
    return member;
}

bool PhysicsWorld::touching(const Collider& a, const Collider& b) const {
    if (a.slot_ == Collider::kUnregistered || b.slot_ == Collider::kUnregistered)
        return false;
    uint64_t key = pair_key(std::min(a.serial_, b.serial_), std::max(a.serial_, b.serial_));
    return std::binary_search(previous_.begin(), previous_.end(), key);
}

// ---- The step ----------------------------------------------------------------------------

void PhysicsWorld::physics_step(double step) {
    assert(!stepping_ && !delivering_ && "a physics step ran inside another, or in its hooks");
    const float dt = float(step);
    if (!(dt > 0))
        return;
    ++steps_;
    stepping_ = true;
    integrate(dt);
    refresh_proxies();
    find_touches();
    solve(dt);
    collect_entries();
    stepping_ = false;
    deliver_entries();
}

[[gnu::always_inline]] inline void PhysicsWorld::prefetch_step_state(const Rigidbody& b) {
    prefetch_range(&b, &b.has_last_position_ + 1);
}

void PhysicsWorld::integrate(float dt) {
    const Vec3 gravity = settings_.gravity;
    const bool gravity_pulls = !(gravity == Vec3{});
    // Held here: the calls below would have the list read again at every body.
    Rigidbody* const* const bodies = bodies_.data();
    const size_t count = bodies_.size();
    const bool ask_ahead = count >= kWalkPrefetchFrom;
    for (size_t i = 0; i < count; ++i) {
        if (ask_ahead) {
            if (i + 2 * kWalkSpan < count)
                prefetch_step_state(*bodies[i + 2 * kWalkSpan]);
            if (i + kWalkSpan < count)
                bodies[i + kWalkSpan]->game_object().prefetch_pose();
        }
        Rigidbody* b = bodies[i];
        GameObject& object = b->game_object();
        if (b->is_kinematic) {
            Vec3 p = object.position();
            if (b->has_target_position_) {
                p = b->target_position_;
                object.set_position(p);
            }
            if (b->has_target_rotation_)
                object.set_rotation(b->target_rotation_);
            b->kinematic_velocity_ = b->has_last_position_ ? (p - b->last_position_) / dt : Vec3{};
            b->last_position_ = p;
            b->has_last_position_ = true;
            b->clear_accumulators();
            continue;
        }
        b->has_last_position_ = false;
        // A body at rest that nothing acts on (a robot that its game code walks) stays
        // where and as it is: every sum below would come out as zero, and a position
        // plus zero is the position (NaN aside, which stays NaN either way).
        if (is_zero(b->velocity) && is_zero(b->angular_velocity) && !b->has_pushes() &&
            !(b->use_gravity && gravity_pulls)) {
            b->velocity = b->angular_velocity = Vec3{};  // as the sums give them: +0
            continue;
        }

        const physics::Pose pose = physics::world_pose(object);
        const float inverse_mass = 1 / b->effective_mass();
        // Unpushed, the sums are zeros, and the same figures come from zeros that need no
        // read of the body's lines that hold them.
        const bool pushed = b->pushed_;
        const Vec3 force = pushed ? b->force_ : Vec3{};
        const Vec3 acceleration = pushed ? b->acceleration_ : Vec3{};
        const Vec3 velocity_change = pushed ? b->velocity_change_ : Vec3{};
        Vec3 v = b->velocity;
        if (b->use_gravity)
            v += gravity * dt;
        v += (force * inverse_mass + acceleration) * dt + velocity_change;
        v = v / (1 + std::max(b->drag, 0.0f) * dt);
        Vec3 w;
        if (!b->freeze_rotation) {
            const Vec3 torque = pushed ? b->torque_ : Vec3{};
            const Vec3 angular_acceleration = pushed ? b->angular_acceleration_ : Vec3{};
            const Vec3 angular_velocity_change = pushed ? b->angular_velocity_change_ : Vec3{};
            w = b->angular_velocity + (torque / b->inertia() + angular_acceleration) * dt +
                angular_velocity_change;
            w = w / (1 + std::max(b->angular_drag, 0.0f) * dt);
        }
        // A body that blew up (an infinite force, a NaN from game code) stops instead of
        // spreading NaN to everything it touches.
        if (!is_finite(v))
            v = Vec3{};
        if (!is_finite(w))
            w = Vec3{};
        b->velocity = v;
        b->angular_velocity = w;

        const Vec3 position =
            b->has_target_position_ ? b->target_position_ : pose.position + v * dt;
        if (b->has_target_rotation_)
            object.set_pose(position, b->target_rotation_);
        else if (!(w == Vec3{}))
            object.set_pose(position, turned(pose.rotation, w, dt));
        else
            object.set_position(position);
        b->clear_accumulators();
    }
}

bool PhysicsWorld::has_same_body(const Proxy& p, const Collider& c) const {
    // No body came or went since the last step, and the one it found is on the collider's
    // object or on its parent now: that is still the nearest. One further up is looked
    // for again, as an object on the way may have moved. The last step's body is looked
    // at only then: one that went may be gone.
    if (!p.body || p.collider != &c || p.serial != c.serial_ ||
        bodies_epoch_ != c.shaped_bodies_epoch_)
        return false;
    const GameObject& body_object = p.body->game_object();
    return &body_object == &c.game_object() || &body_object == c.game_object().parent();
}

void PhysicsWorld::fill_body_state(Proxy& p) const {
    p.dynamic = p.body && p.body->is_dynamic();
    p.velocity = p.body ? p.body->contact_velocity() : Vec3{};
    p.inverse_mass = p.dynamic ? 1 / p.body->effective_mass() : 0.0f;
}

// Inline: the body of the step's loop over a crowd.
[[gnu::always_inline]] inline void PhysicsWorld::bound_by_reach(Proxy& p) const {
    const Collider& c = *p.collider;
    const GameObject& object = *p.object;
    p.exact = false;
    if (const GameObject* parent = object.parent(); parent && &p.body->game_object() == parent) {
        // A collider on a child of the body's object (a robot's hit capsule) is within its
        // local offset of the body's object, whose pose the game has just set: the child's
        // own world pose is not needed for the box.
        p.box = reach_box(parent->position(),
                          c.reach(object.local_scale()) + object.local_position().length());
    } else {
        p.box = reach_box(object.position(), c.reach(object.local_scale()));
    }
    p.valid = physics::is_finite(p.box);
    // The box around an object at the edge of the floats' range may not be finite where
    // the shape is: only the shape tells then.
    if (!p.valid)
        make_exact(p);
}

void PhysicsWorld::refresh_proxies() {
    const LayerMatrix& matrix = engine_.world().layer_collisions();
    for (int layer = 0; layer < LayerMatrix::kLayers; ++layer)
        layer_meets_[size_t(layer)] = matrix.row(layer);
    proxies_.resize(colliders_.size());
    loose_statics_ = 0;
    moving_per_layer_ = {};
    const size_t count = colliders_.size();
    const bool ask_ahead = count >= kWalkPrefetchFrom;
    for (size_t i = 0; i < count; ++i) {
        if (ask_ahead) {
            if (i + 2 * kWalkSpan < count)
                prefetch_bytes(colliders_[i + 2 * kWalkSpan], kLargestCollider);
            if (i + kWalkSpan < count) {
                const Collider& ahead = *colliders_[i + kWalkSpan];
                ahead.game_object().prefetch_pose();
                if (is_static_member(ahead))
                    prefetch_object(&static_members_[ahead.static_item_]);
                // The last step's body, unless bodies came or went since: it may be gone.
                if (const Rigidbody* b = proxies_[i + kWalkSpan].body;
                    b && ahead.shaped_bodies_epoch_ == bodies_epoch_)
                    prefetch_contact_state(*b);
            }
        }
        Collider& c = *colliders_[i];
        Proxy& p = proxies_[i];
        const GameObject& object = c.game_object();
        const int layer = LayerMatrix::clamp(object.layer());
        // Most colliders of a crowd: a body's, with that body as at the last step and on a
        // layer that does not meet itself. Only what a step may change is made anew: the
        // body's slot stays while no body comes or goes, and what the rest of this loop
        // notes for a collider it has not changed since it first found the body.
        if (!meets_itself(layer) && has_same_body(p, c)) {
            assert(!is_static_member(c) || !static_gridded_[c.static_item_]);
            p.layer = layer;
            p.trigger = c.is_trigger;
            p.gridded = false;
            fill_body_state(p);
            bound_by_reach(p);
            moving_per_layer_[size_t(layer)] += p.valid;
            continue;
        }
        const uint64_t stamp = object.pose_stamp_above();
        // A static collider that is where the last step left it, the same size and with
        // no body come or gone since keeps that step's shape, bounds and level.
        const bool unchanged =
            p.collider == &c && p.serial == c.serial_ && !p.body && stamp == c.shaped_pose_stamp_ &&
            bodies_epoch_ == c.shaped_bodies_epoch_ && c.shape_inputs() == c.shaped_inputs_;
        const bool retagged = p.layer != layer || p.trigger != c.is_trigger;
        p.layer = layer;
        p.trigger = c.is_trigger;
        p.gridded = false;
        if (!unchanged) {
            const bool same_body = has_same_body(p, c);
            p.collider = &c;
            p.object = &c.game_object();
            if (!same_body)
                p.body = bodies_.empty() ? nullptr : c.attached_rigidbody();
            p.body_slot = p.body ? p.body->slot_ : kNone;
            fill_body_state(p);
            // A body on a layer that does not meet itself is mostly among colliders it
            // never meets (a crowd of robots): a box around its object will do until the
            // broad phase finds it a candidate.
            // A collider at an infinite or NaN place takes no part until it is back
            // (make_exact and bound_by_reach leave it invalid).
            if (!p.body || meets_itself(layer))
                make_exact(p);
            else
                bound_by_reach(p);
            p.serial = c.serial_;
            c.shaped_pose_stamp_ = stamp;
            c.shaped_bodies_epoch_ = bodies_epoch_;
            // Only a static collider keeps its shape from step to step, and only the
            // step after one where it was static looks at what the shape was made of.
            if (!p.body)
                c.shaped_inputs_ = c.shape_inputs();
        }
        const bool member = is_static_member(c);
        if (p.body || !p.valid) {
            if (member)
                static_gridded_[c.static_item_] = 0;
            moving_per_layer_[size_t(p.layer)] += p.valid;
            continue;
        }
        if (member) {
            const physics::Aabb& was = static_members_[c.static_item_].box;
            p.gridded = was.min == p.box.min && was.max == p.box.max;
            static_gridded_[c.static_item_] = p.gridded;
            // Turned in place, or put on another layer: the grid's copy follows.
            if (p.gridded && (!unchanged || retagged))
                update_static_copy(c.static_item_, p);
        }
        if (!p.gridded) {
            ++loose_statics_;
            ++moving_per_layer_[size_t(p.layer)];
        }
    }
}

bool PhysicsWorld::static_grid_due() const {
    const size_t changes = loose_statics_ + static_stale_;
    if (changes <= 16 + static_members_.size() / 8)
        return false;
    // Statics that keep moving would have it rebuilt every step for nothing.
    return !static_grid_built_ || steps_ - static_grid_built_at_ >= 16;
}

bool PhysicsWorld::needs_spatial_order(const physics::CellPairs::Meets& grid,
                                       uint32_t taken) const {
    for (size_t layer = 0; layer < grid.size(); ++layer)
        if (grid[layer] & (1u << layer))
            return true;  // the order decides which of two comes first (see consider_moving)
    return taken > kUnorderedMost;
}

template <class Pick, class Other>
void PhysicsWorld::sort_spatially(Pick wanted, Other other) {
    // Grid cells are spread over memory by their hash; visiting the colliders in the
    // order of where they are keeps a cell in cache while its neighbours use it. The
    // order changes nothing else: touches are sorted by their pair keys afterwards.
    spatial_order_.clear();
    for (uint32_t i = 0; i < proxies_.size(); ++i) {
        const Proxy& p = proxies_[i];
        if (wanted(p))
            spatial_order_.push_back(uint64_t(morton_key((p.box.min + p.box.max) * 0.5f)) << 32 |
                                     i);
        else
            other(i);
    }
    // The index in the low bits makes every key different: no order among equals to keep.
    physics::sort_by_key_unstable(spatial_order_, radix_scratch_, [](uint64_t v) { return v; });
}

void PhysicsWorld::update_static_copy(uint32_t item, const Proxy& p) {
    if (static_proxies_[item].layer != p.layer) {
        static_grid_.add_groups(item, 1u << p.layer);
        ++static_epoch_;
    }
    static_proxies_[item] = p;
}

void PhysicsWorld::rebuild_static_grid() {
    ++static_generation_;
    ++static_epoch_;
    static_grid_.clear();
    static_members_.clear();
    static_proxies_.clear();
    static_gridded_.clear();
    static_stale_ = 0;
    loose_statics_ = 0;
    static_grid_built_ = true;
    static_grid_built_at_ = steps_;
    sort_spatially([](const Proxy& p) { return p.valid && !p.body; }, [](uint32_t) {});
    for (uint64_t entry : spatial_order_) {
        Proxy& p = proxies_[uint32_t(entry)];
        Collider& c = *p.collider;
        c.static_generation_ = static_generation_;
        c.static_item_ = uint32_t(static_members_.size());
        static_members_.push_back({c.slot_, p.box});
        static_grid_.insert(c.static_item_, p.box, 0, 1u << p.layer);
        if (!p.gridded)
            --moving_per_layer_[size_t(p.layer)];  // counted as loose by refresh_proxies
        p.gridded = true;
        static_proxies_.push_back(p);
        static_gridded_.push_back(1);
    }
}

void PhysicsWorld::find_touches() {
    if (static_grid_due())
        rebuild_static_grid();
    // Which pairs of layers go through the grid depends on how many moving colliders each
    // layer has. Layers that meet only a few others' colliders (a crowd of robots and the
    // player) are tested box against box: their order matters neither for speed nor for
    // the pairs' order (see consider_moving), so they are not sorted.
    const physics::CellPairs::Meets grid =
        physics::CellPairs::grid_pairs(layer_meets_, moving_per_layer_);
    // Those that the grid takes come first. Where many do, or two of one layer may meet,
    // they come in spatial order and are copied in that order: the pair tests read their
    // neighbours' proxies, which then sit near each other in memory instead of anywhere
    // in proxies_. The others are read where they are.
    // Only the grid reads a level, and only the grid finds pairs of one layer, which the
    // level orders (see consider_moving): the others do without.
    // refresh_proxies counted them by layer.
    uint32_t taken = 0, moving = 0;
    for (size_t layer = 0; layer < grid.size(); ++layer) {
        moving += moving_per_layer_[layer];
        if (grid[layer])
            taken += moving_per_layer_[layer];
    }
    moving_pairs_.clear();
    if (needs_spatial_order(grid, taken)) {
        direct_only_.clear();
        sort_spatially(
            [&](const Proxy& p) { return p.valid && !p.gridded && grid[size_t(p.layer)]; },
            [&](uint32_t i) {
                if (proxies_[i].valid && !proxies_[i].gridded)
                    direct_only_.push_back(i);
            });
        ordered_.clear();
        for (size_t k = 0; k < spatial_order_.size(); ++k) {
            // A gather from anywhere in proxies_: ask for the proxies a few places on.
            if (k + kPrefetchAhead < spatial_order_.size())
                prefetch_object(&proxies_[uint32_t(spatial_order_[k + kPrefetchAhead])]);
            Proxy& p = ordered_.emplace_back(proxies_[uint32_t(spatial_order_[k])]);
            p.level = moving_pairs_.level_for(p.box);
        }
        moving_.clear();
        for (uint32_t k = 0; k < ordered_.size(); ++k)
            moving_.push_back({&ordered_[k], uint32_t(spatial_order_[k])});
        for (uint32_t i : direct_only_)
            moving_.push_back({&proxies_[i], i});
        for (uint32_t k = 0; k < moving_.size(); ++k) {
            const Proxy& p = *moving_[k].read;
            moving_pairs_.add(k, p.box, p.level, p.layer);
        }
    } else {
        // One pass: from the counts, the place of each is known.
        moving_.resize(moving);
        uint32_t next_taken = 0, next_direct = taken;
        for (uint32_t i = 0; i < proxies_.size(); ++i) {
            Proxy& p = proxies_[i];
            if (!p.valid || p.gridded)
                continue;
            uint32_t k;
            if (grid[size_t(p.layer)]) {
                p.level = moving_pairs_.level_for(p.box);
                k = next_taken++;
            } else {
                k = next_direct++;
            }
            moving_[k] = {&p, i};
            moving_pairs_.add(k, p.box, p.level, p.layer);
        }
        assert(next_taken == taken && next_direct == moving && "counts of another step");
    }
    touches_.clear();
    solver_bodies_.resize(bodies_.size() + 1);
    in_contact_.assign(bodies_.size() + 1, 0);

    moving_pairs_.for_each_pair(layer_meets_, grid,
                                [&](uint32_t i, uint32_t j) { consider_moving(i, j); });
    // The static grid has one level: a body finds every static collider there. Most
    // bodies of a crowd have none or a few of the static colliders they meet in their
    // cells (robots and cars pass through the ground): they test those again, and look
    // in the grid only once they leave the cells of their last look.
    statics_near_.resize(proxies_.size());
    const MovingProxy* const movers = moving_.data();  // as in integrate
    const size_t count = moving_.size();
    const bool ask_ahead = count >= kWalkPrefetchFrom;
    for (size_t k = 0; k < count; ++k) {
        if (ask_ahead && k + kWalkSpan < count)
            prefetch_object(&statics_near_[movers[k + kWalkSpan].slot]);
        const MovingProxy& m = movers[k];
        if (!m.read->body)
            continue;
        if (!(m.read->memo && knows_statics_near(*m.read, statics_near_[m.slot]))) {
            consider_statics(*m.read, m.slot);
            continue;
        }
        const StaticsNear& near = statics_near_[m.slot];
        const physics::Aabb box = m.read->box;  // as in consider_statics
        for (uint32_t k = 0; k < near.count; ++k)
            consider_static(*m.read, box, near.items[k]);
    }
    // In pair-key order: the order the solver and the hooks see, whatever the grids did.
    // Keys are unique, so sorting them alone fixes the order. The touches stay where they
    // were found: the solver reads each once through the order, and the entries read
    // only the keys and the touches that are new.
    touch_order_.clear();
    for (uint32_t k = 0; k < touches_.size(); ++k)
        touch_order_.emplace_back(touches_[k].key, k);
    physics::sort_by_key_unstable(touch_order_, touch_order_scratch_,
                                  [](const std::pair<uint64_t, uint32_t>& e) { return e.first; });
}

bool PhysicsWorld::knows_statics_near(const Proxy& p, const StaticsNear& known) const {
    // A cell coordinate is the floor of a position times per_cell: it is at least x0
    // when the product is, and at most x1 when the product is below x1 + 1.
    const float per_cell = static_grid_.inverse_cell_size(0);
    return known.epoch == static_epoch_ && known.serial == p.serial &&
           known.meets == layer_meets_[size_t(p.layer)] &&
           p.box.min.x * per_cell >= known.cells[0] && p.box.min.z * per_cell >= known.cells[1] &&
           p.box.max.x * per_cell < known.cells[2] && p.box.max.z * per_cell < known.cells[3];
}

void PhysicsWorld::consider_static(Proxy& p, const physics::Aabb& box, uint32_t item) {
    // A static member's box in the grid is its proxy's while it is gridded.
    if (static_gridded_[item] && static_members_[item].box.overlaps(box))
        consider(&p, &static_proxies_[item]);
}

void PhysicsWorld::consider_statics(Proxy& p, uint32_t slot) {
    const uint32_t meets = layer_meets_[size_t(p.layer)];
    // A copy: a candidate makes p exact, which changes its box during the look.
    const physics::Aabb box = p.box;
    StaticsNear near;
    const bool complete = static_grid_.items_near(box, 0, meets, [&](uint32_t item) {
        consider_static(p, box, item);
        if (near.count < StaticsNear::kMost)
            near.items[near.count] = item;
        ++near.count;
    });
    // Written only when it changes: most bodies of a big scene look anew every step.
    // p holds what proxies_[slot] held when this step copied it, and only this call changes
    // either: comparing p's spares a read from anywhere in proxies_ for each body.
    const auto remember = [&](bool memo) {
        if (p.memo != memo)
            proxies_[slot].memo = p.memo = memo;
    };
    const physics::SpatialHash::CellRange cells = static_grid_.cells_of(box, 0);
    // Coordinates as floats are exact below 2^24; a body further out looks every step.
    constexpr int32_t kExact = 1 << 24;
    if (!complete || near.count > StaticsNear::kMost ||
        std::max({-cells.x0, -cells.z0, cells.x1, cells.z1}) >= kExact) {
        remember(false);
        return;
    }
    near.cells[0] = float(cells.x0);
    near.cells[1] = float(cells.z0);
    near.cells[2] = float(cells.x1 + 1);
    near.cells[3] = float(cells.z1 + 1);
    near.epoch = static_epoch_;
    near.meets = meets;
    near.serial = p.serial;
    statics_near_[slot] = near;
    remember(true);
}

void PhysicsWorld::consider_moving(uint32_t i, uint32_t j) {
    // The narrow phase's figures depend on which shape comes first, so a pair always
    // comes in one order, whatever found it: the lower layer first, then the finer
    // level, then the one earlier in spatial order (two of one layer meet only through
    // the grid, whose colliders come first in moving_, in spatial order).
    Proxy* a = moving_[i].read;
    Proxy* b = moving_[j].read;
    const bool a_first = a->layer != b->layer   ? a->layer < b->layer
                         : a->level != b->level ? a->level < b->level
                                                : i < j;
    if (a_first)
        consider(a, b);
    else
        consider(b, a);
}

void PhysicsWorld::make_exact(Proxy& p) const {
    const GameObject& object = *p.object;
    p.collider->place(physics::world_pose(object), object.local_scale(), p.shape);
    p.box = physics::bounds(p.shape);
    p.valid = physics::is_finite(p.box);
    p.exact = true;
}

void PhysicsWorld::consider(Proxy* a, Proxy* b) {
    if (!a->body && !b->body)
        return;  // two static colliders
    if (a->body == b->body)
        return;  // one body's own colliders
    if (!engine_.world().layer_collisions().collide(a->layer, b->layer))
        return;
    const bool trigger = a->trigger || b->trigger;
    if (!trigger && !a->dynamic && !b->dynamic)
        return;
    if (!a->exact || !b->exact) {
        if (!a->exact)
            make_exact(*a);
        if (!b->exact)
            make_exact(*b);
        // What the broad phase asks of every pair, now of the exact boxes.
        if (!a->valid || !b->valid || !a->box.overlaps(b->box))
            return;
    }
    physics::Manifold m;
    if (!physics::collide(a->shape, b->shape, m))
        return;
    if (a->serial > b->serial) {
        std::swap(a, b);
        m.normal = -m.normal;
    }
    Touch t;
    t.key = pair_key(a->serial, b->serial);
    t.a = a;
    t.b = b;
    t.body_slot_a = a->body ? a->body_slot : kNone;
    t.body_slot_b = b->body ? b->body_slot : kNone;
    t.manifold = m;
    t.trigger = trigger;
    touches_.push_back(t);
    if (!trigger) {
        enlist_solver_body(*a);
        enlist_solver_body(*b);
    }
}

void PhysicsWorld::enlist_solver_body(const Proxy& p) {
    // From the proxy, made this step after the bodies moved, while the pair test has it
    // at hand: the solver then reads no body.
    if (!p.body || in_contact_[p.body_slot])
        return;
    in_contact_[p.body_slot] = 1;
    physics::SolverBody& s = solver_bodies_[p.body_slot];
    s.velocity = p.velocity;
    s.inverse_mass = p.inverse_mass;
}

void PhysicsWorld::solve(float dt) {
    current_impulses_.assign(touch_order_.size(), 0.0f);
    solver_contacts_.clear();
    solved_touches_.clear();
    const uint32_t fixed = uint32_t(bodies_.size());  // stands for every static collider
    size_t before = 0;
    for (uint32_t k = 0; k < touch_order_.size(); ++k) {
        // A gather from anywhere in touches_: ask for the touches a few places on.
        if (k + kPrefetchAhead < touch_order_.size())
            prefetch_object(&touches_[touch_order_[k + kPrefetchAhead].second]);
        const Touch& t = touches_[touch_order_[k].second];
        if (t.trigger)
            continue;
        physics::SolverContact c;
        c.a = t.body_slot_a != kNone ? t.body_slot_a : fixed;
        c.b = t.body_slot_b != kNone ? t.body_slot_b : fixed;
        c.normal = t.manifold.normal;
        c.depth = t.manifold.depth;
        // A pair that touched in the last step starts from the impulse it needed then.
        while (before < previous_.size() && previous_[before] < t.key)
            ++before;
        if (before < previous_.size() && previous_[before] == t.key)
            c.normal_impulse = previous_impulses_[before];
        solver_contacts_.push_back(c);
        solved_touches_.push_back(k);
    }
    if (solver_contacts_.empty())
        return;

    // Only the bodies in contacts take part; consider() filled them in.
    solver_bodies_[fixed] = {};
    solver_.solve(solver_contacts_, solver_bodies_, settings_.solver, dt);
    for (size_t k = 0; k < solver_contacts_.size(); ++k)
        current_impulses_[solved_touches_[k]] = solver_contacts_[k].normal_impulse;

    const size_t count = bodies_.size();
    const bool ask_ahead = count >= kWalkPrefetchFrom;
    for (size_t k = 0; k < count; ++k) {
        if (ask_ahead) {
            if (k + 2 * kWalkSpan < count && in_contact_[k + 2 * kWalkSpan])
                prefetch_contact_state(*bodies_[k + 2 * kWalkSpan]);
            if (k + kWalkSpan < count && in_contact_[k + kWalkSpan])
                bodies_[k + kWalkSpan]->game_object().prefetch_pose();
        }
        if (!in_contact_[k])
            continue;
        Rigidbody& b = *bodies_[k];
        if (!b.is_dynamic())
            continue;
        const physics::SolverBody& s = solver_bodies_[k];
        b.velocity = s.velocity;
        if (!(s.displacement == Vec3{}))
            b.game_object().set_position(b.game_object().position() + s.displacement);
    }
}

void PhysicsWorld::collect_entries() {
    current_.clear();
    entries_.clear();
    size_t before = 0;
    for (const auto& [key, index] : touch_order_) {
        current_.push_back(key);
        while (before < previous_.size() && previous_[before] < key)
            ++before;
        if (before < previous_.size() && previous_[before] == key)
            continue;

        const Touch& t = touches_[index];
        const Proxy* sides[2] = {t.a, t.b};
        const Vec3 relative_velocity = t.a->velocity - t.b->velocity;  // a's minus b's
        Entry e;
        e.trigger = t.trigger;
        for (int k = 0; k < 2; ++k) {
            const Proxy& self = *sides[k];
            const Proxy& other = *sides[1 - k];
            e.side[k].collider = self.collider->handle();
            e.side[k].object = self.object->handle();
            if (self.body && &self.body->game_object() != self.object)
                e.side[k].body_object = self.body->game_object().handle();
            Contact& c = e.contact[k];
            c.other = Ref<GameObject>(other.object);
            c.other_collider = Ref<Component>(other.collider);
            c.point = t.manifold.point;
            // The manifold's normal points from a to b: towards b, away from a.
            c.normal = k == 0 ? -t.manifold.normal : t.manifold.normal;
            c.relative_velocity = k == 0 ? relative_velocity : -relative_velocity;
        }
        entries_.push_back(e);
    }
    previous_.swap(current_);
    previous_impulses_.swap(current_impulses_);
}

bool PhysicsWorld::alive(const Entry& e) const {
    const EntityTable& entities = engine_.entities();
    for (const Side& s : e.side)
        if (!entities.resolve(s.collider) || !entities.resolve(s.object))
            return false;
    return true;
}

void PhysicsWorld::deliver_entries() {
    // Hooks run from here on and may enable, disable, create or destroy anything, so
    // nothing below holds a pointer across a call: handles are resolved anew each time.
    // The entries themselves are not touched by hooks: they cannot start a step.
    World& world = engine_.world();
    const EntityTable& entities = engine_.entities();
    delivering_ = true;
    auto deliver = [&](Handle target, const Entry& e, int k) {
        auto* object = static_cast<GameObject*>(entities.resolve(target));
        if (!object)
            return;
        if (e.trigger)
            world.dispatch_trigger(*object, e.contact[k]);
        else
            world.dispatch_collision(*object, e.contact[k]);
    };
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        for (int k = 0; k < 2; ++k) {
            if (!alive(e))
                break;
            deliver(e.side[k].object, e, k);
            if (e.side[k].body_object.is_null())
                continue;
            if (!alive(e))
                break;
            deliver(e.side[k].body_object, e, k);
        }
    }
    delivering_ = false;
}

}  // namespace vexo
