#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "platform/engine/contact.h"
#include "platform/engine/engine.h"
#include "platform/physics/cell_pairs.h"
#include "platform/physics/contact_solver.h"
#include "platform/physics/hit.h"
#include "platform/physics/layer_matrix.h"
#include "platform/physics/narrow_phase.h"
#include "platform/physics/spatial_hash.h"

namespace vexo {

class Collider;
class Rigidbody;

struct PhysicsSettings {
    Vec3 gravity{0, -9.81f, 0};
    physics::SolverSettings solver;
};

// The engine's physics: one per engine, engine.service<PhysicsWorld>(), created by the
// first collider or body that is enabled. Colliders and bodies take part while they are
// enabled on active objects.
//
// Each physics step, in order:
//  1. bodies move (see Rigidbody);
//  2. every collider's shape is placed at its object's pose, the broad phase finds the
//     pairs whose bounds overlap, and the narrow phase the pairs that touch. Two static
//     colliders are never tested, nor two colliders of one body, nor layers that the
//     matrix keeps apart;
//  3. solid pairs with at least one dynamic body are pushed apart;
//  4. entries: a pair that touches now and did not in the previous step (or whose
//     collider was enabled again since) is an entry. Solid pairs need a dynamic body;
//     a pair with a trigger needs a body of any kind on one side, so static triggers
//     see moving bodies and kinematic ones.
//  5. the entries are delivered, after all of the above, in a fixed order (by when the
//     colliders were enabled), each to both sides: on_collision_enter or
//     on_trigger_enter on the collider's object, and also on its body's object when
//     that is another object. The hooks may deactivate or destroy anything: every
//     object and collider is looked up again before each call, a pair whose object or
//     collider is gone is dropped, and an inactive object's components get no call.
//
// Touching is judged where each step leaves the bodies, with nothing in between: a body
// that moves further than its own size in one step (0.02 s) can pass through a thin
// collider, as a 0.2 m ball does through a 0.2 m wall above about 20 m/s.
//
// What a hook's Contact holds: `other` and `other_collider` name the other side;
// `normal` points from the other side towards this one (the way this side is pushed);
// `point` is a world point of the overlap; `relative_velocity` is this side's velocity
// minus the other's, taken before the contact changed them (the two approach when its
// dot product with the normal is negative).
class PhysicsWorld final : public EngineSystem {
  public:
    // Queries reach no further than this, even when asked for more.
    static constexpr float kMaxQueryDistance = 100'000.0f;
    static constexpr uint32_t kAllLayers = LayerMatrix::kAll;

    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void physics_step(double step) override;

    PhysicsSettings& settings() { return settings_; }
    const PhysicsSettings& settings() const { return settings_; }

    // ---- Layers (GameObject::layer; indices outside 0..31 count as 0) ----
    // The matrix is the world's (World::layer_collisions), which a scene file fills; these
    // change it until the next scene load.
    void set_layers_collide(int a, int b, bool collide);
    bool layers_collide(int a, int b) const;

    // ---- Queries ----
    // They see the objects where they are now, not where the last step left them, and
    // look at every collider on the layers of `layer_mask` (a bit per layer); triggers
    // only with `include_triggers`.
    //
    // Every collider that a sphere of `radius` touches on its way from `origin` along
    // `direction` over `max_distance` (those it overlaps at the start too, at distance
    // 0), nearest first.
    std::vector<Hit> sphere_sweep(Vec3 origin, float radius, Vec3 direction, float max_distance,
                                  uint32_t layer_mask = kAllLayers,
                                  bool include_triggers = false) const;
    // The same into `hits` (cleared first), which keeps its memory for the next call.
    void sphere_sweep(std::vector<Hit>& hits, Vec3 origin, float radius, Vec3 direction,
                      float max_distance, uint32_t layer_mask = kAllLayers,
                      bool include_triggers = false) const;
    // The nearest collider on the ray; colliders that hold the origin are passed through.
    std::optional<Hit> raycast(Vec3 origin, Vec3 direction,
                               float max_distance = std::numeric_limits<float>::infinity(),
                               uint32_t layer_mask = kAllLayers,
                               bool include_triggers = false) const;
    // Every collider within `radius` of `center`, nearest first.
    std::vector<Hit> overlap_sphere(Vec3 center, float radius, uint32_t layer_mask = kAllLayers,
                                    bool include_triggers = false) const;

    // ---- State ----
    size_t collider_count() const { return colliders_.size(); }
    size_t body_count() const { return bodies_.size(); }
    // Pairs touching at the last step, triggers included.
    size_t touching_pair_count() const { return previous_.size(); }
    bool touching(const Collider& a, const Collider& b) const;
    uint64_t step_count() const { return steps_; }

  private:
    friend class Collider;
    friend class Rigidbody;
    static constexpr uint32_t kNone = 0xffffffffu;

    // A collider as one step sees it. The first cache line holds what a static collider
    // that stayed put is checked by every step; the pair tests read it and the next two.
    struct Proxy {
        Collider* collider = nullptr;
        GameObject* object = nullptr;
        Rigidbody* body = nullptr;
        physics::Aabb box;
        uint32_t serial = 0;
        uint32_t body_slot = kNone;
        int level = 0;  // set only where the grid takes the proxy's layer (see find_touches)
        int layer = 0;
        bool trigger = false;
        bool dynamic = false;
        bool valid = false;    // finite bounds: takes part in this step
        bool gridded = false;  // static, and in the static grid exactly as it is now
        // The shape, and the box and validity from it, are the collider's as it stands.
        // A body's collider on a layer that never meets itself gets only a box around its
        // object's origin that holds the shape however it is turned (see make_exact).
        bool exact = true;
        // statics_near_ holds this body's last look at the static grid: only then is it
        // read, so that a big scene whose bodies all look anew does not read it at all.
        bool memo = false;
        Vec3 velocity;           // the body's contact velocity before the contacts
        float inverse_mass = 0;  // the body's, 0 unless dynamic
        physics::Shape shape;
    };
    // A body's last look at the static grid: the static colliders of the layers it meets
    // in these cells, when there were few. A box within the cells has those there and no
    // others while the grid's epoch and the body's row of the layer matrix are as they
    // were. Kept by proxy slot, apart from the proxies, which are copied.
    struct StaticsNear {
        static constexpr uint32_t kMost = 7;
        float cells[4] = {};  // x0, z0, x1 + 1, z1 + 1
        uint64_t epoch = 0;   // 0 when nothing is known
        uint32_t meets = 0;
        uint32_t serial = 0;  // the collider's
        uint32_t count = 0;
        uint32_t items[kMost] = {};  // in the static grid
    };
    struct StaticMember {
        uint32_t slot;      // the collider's, kNone once it left
        physics::Aabb box;  // where it was when the grid was built
    };
    // One cache line: the solver reads the touches in key order, from anywhere in the
    // list. The relative velocity of a new pair is taken from its proxies, which hold
    // the bodies' velocities from before the contacts until the next step.
    struct alignas(64) Touch {
        uint64_t key = 0;  // the two serials, lower first
        // In ordered_, proxies_ or static_proxies_; a has the lower serial.
        const Proxy* a = nullptr;
        const Proxy* b = nullptr;
        uint32_t body_slot_a = kNone;  // copied here for the solver, which reads no proxy
        uint32_t body_slot_b = kNone;
        physics::Manifold manifold;  // normal from a to b
        bool trigger = false;
    };
    static_assert(sizeof(Touch) == 64);
    struct Side {
        Handle collider;
        Handle object;
        Handle body_object;  // when the body sits on another object than the collider
    };
    struct Entry {
        bool trigger = false;
        Side side[2];
        Contact contact[2];  // what each side is told
    };

    // query_layers_ as the objects' layers are now.
    const std::vector<uint32_t>& query_layers() const;
    // Calls fn(collider) for every collider that a query with these filters looks at:
    // those whose object is on one of the mask's layers, triggers only when asked for.
    template <class F>
    void for_each_queried(uint32_t layer_mask, bool include_triggers, F&& fn) const;
    void add(Collider& collider);
    void remove(Collider& collider);
    void add(Rigidbody& body);
    void remove(Rigidbody& body);

    // How many places on a gather from anywhere in a list asks for the memory.
    static constexpr size_t kPrefetchAhead = 8;
    void integrate(float dt);
    void refresh_proxies();
    void find_touches();
    bool is_static_member(const Collider& c) const;
    bool static_grid_due() const;
    void rebuild_static_grid();
    // Keeps the grid's copy of a static member up to date with `p`, its proxy now.
    void update_static_copy(uint32_t item, const Proxy& p);
    // Every static collider in the grid that the body's proxy `p` (kept at `slot` in
    // proxies_) may touch; what the look found is remembered in statics_near_.
    void consider_statics(Proxy& p, uint32_t slot);
    // The last look was in cells that p's box is still within.
    bool knows_statics_near(const Proxy& p, const StaticsNear& known) const;
    // The pair tests of a body, whose box was `box`, with a static collider of the grid.
    void consider_static(Proxy& p, const physics::Aabb& box, uint32_t item);
    // Whether the `taken` colliders that the grid takes this step are to be sorted
    // spatially: sorting a few costs more than their proxies' places in memory, unless two
    // of one layer may meet.
    static constexpr uint32_t kUnorderedMost = 2048;
    bool needs_spatial_order(const physics::CellPairs::Meets& grid, uint32_t taken) const;
    // Fills spatial_order_ with the proxies that `wanted` picks, sorted along a Morton
    // curve over x and z; other(index) is called for each of the rest, in order.
    template <class Pick, class Other>
    void sort_spatially(Pick wanted, Other other);
    // Two moving colliders (by index in moving_) in the order the narrow phase takes them.
    void consider_moving(uint32_t i, uint32_t j);
    void consider(Proxy* a, Proxy* b);
    // The colliders of a layer that meets itself take part with their exact shapes.
    bool meets_itself(int layer) const { return layer_meets_[size_t(layer)] & (1u << layer); }
    // p, made by the last step, is the collider's and its body is still the nearest.
    bool has_same_body(const Proxy& p, const Collider& c) const;
    // What a proxy holds of its body (none when p.body is null) that a step may change.
    void fill_body_state(Proxy& p) const;
    // Asks for what a step reads of every body: its object, public fields and flags.
    static void prefetch_step_state(const Rigidbody& b);
    // Gives a body's proxy only a box around its object (see Proxy::exact), or the exact
    // shape where that box is not finite.
    void bound_by_reach(Proxy& p) const;
    // Gives a proxy that has only a box around its object the collider's own shape, box
    // and validity: only a pair that the broad phase found needs them. What the broad
    // phase did with the larger box changes nothing but the candidates it let through:
    // consider() holds every pair to the exact boxes. Its level stays, which only orders
    // a pair of one layer, and such a layer's colliders are always exact.
    void make_exact(Proxy& p) const;
    // Gives the solver the body of a collider in a solid touch, once.
    void enlist_solver_body(const Proxy& p);
    void solve(float dt);
    void collect_entries();
    void deliver_entries();
    bool alive(const Entry& entry) const;

    Engine& engine_;
    PhysicsSettings settings_;
    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> bodies_;
    uint32_t next_serial_ = 1;
    uint64_t bodies_epoch_ = 1;  // moves on whenever a body comes or goes
    uint64_t steps_ = 0;
    bool stepping_ = false;    // between the start of a step and its deliveries
    bool delivering_ = false;  // while contact hooks run

    // Working memory of a step, kept between steps so that steady steps do not allocate.
    std::vector<Proxy> proxies_;
    std::vector<uint64_t> spatial_order_;  // (Morton key << 32 | proxy) of grid members
    std::vector<uint64_t> radix_scratch_;
    // The moving colliders of a step: where their pair tests read them (copies in spatial
    // order in ordered_ for those that the grid takes when they are sorted, else proxies_
    // itself) and their slot in proxies_.
    struct MovingProxy {
        Proxy* read;
        uint32_t slot;
    };
    std::vector<Proxy> ordered_;
    std::vector<uint32_t> direct_only_;  // moving proxies that the grid does not take
    std::vector<MovingProxy> moving_;
    // Colliders of each layer that take part in the moving grid's pairs this step: those
    // with a body and the static ones not in the static grid.
    std::array<uint32_t, LayerMatrix::kLayers> moving_per_layer_{};
    std::vector<StaticsNear> statics_near_;  // by proxy slot
    // Colliders with a body, and static ones not in the static grid, listed anew every
    // step, each in the group of its layer, so that a crowd on layers that never meet
    // (enemies among enemies, cars among cars) is never walked pair by pair.
    physics::CellPairs moving_pairs_{4.0f, physics::CellPairs::kMaxLevels};
    physics::CellPairs::Meets layer_meets_{};
    // Static colliders rarely move, so their grid is kept across steps; one that moved,
    // arrived or left since it was built is left out of it (put in the moving grid, or
    // blanked) until enough such changes make a rebuild worth its cost.
    physics::SpatialHash static_grid_{32.0f, 1};
    std::vector<StaticMember> static_members_;  // by grid item
    // By grid item as well, in the grid's spatial order: what a body's pair tests read of
    // the static colliders it meets, kept up to date while the collider is in the grid.
    std::vector<Proxy> static_proxies_;
    std::vector<uint8_t> static_gridded_;  // 1 while the item is in the grid as it is now
    uint32_t static_generation_ = 1;
    uint64_t static_epoch_ = 1;  // moves on when the grid is built or a member changes layer
    size_t static_stale_ = 0;    // members that left
    size_t loose_statics_ = 0;   // static colliders not in the grid at this step
    bool static_grid_built_ = false;
    uint64_t static_grid_built_at_ = 0;  // step
    std::vector<Touch> touches_;         // in the order the pair tests found them
    // (key, index in touches_), sorted by key: the order the solver and the hooks see.
    std::vector<std::pair<uint64_t, uint32_t>> touch_order_;
    std::vector<std::pair<uint64_t, uint32_t>> touch_order_scratch_;
    std::vector<uint64_t> previous_;  // keys of the pairs touching at the last step, sorted
    std::vector<uint64_t> current_;
    std::vector<float> previous_impulses_;  // the solver's impulse for each of previous_
    std::vector<float> current_impulses_;
    physics::ContactSolver solver_;
    std::vector<physics::SolverBody> solver_bodies_;
    std::vector<physics::SolverContact> solver_contacts_;
    std::vector<uint32_t> solved_touches_;  // each solver contact's place in touch_order_
    std::vector<uint8_t> in_contact_;       // by body slot: 1 when a solver contact has it
    std::vector<Entry> entries_;
    // A query's finds with their serials, before sorting (queries run one at a time).
    mutable std::vector<std::pair<Hit, uint32_t>> query_scratch_;
    // By collider slot, as colliders_: the bit of its object's layer, which the queries test
    // first without a read of every collider and object. Read again from the objects after
    // any layer changed.
    mutable std::vector<uint32_t> query_layers_;
    mutable uint64_t query_layers_of_ = 0;  // the world's layer_changes() they were read at
};

}  // namespace vexo
