/*
 * Turns one step's contacts into new velocities and displacements for the bodies. solve() joins
 * bodies into islands with a union-find, copies the contacts into one contiguous run per island,
 * passes each run to solve_island() and copies the results back in the caller's order. Within an
 * island the contacts work in turn on the shared bodies, so each sees the velocities left by the
 * one before, and their order affects the result.
 */
#include "platform/physics/contact_solver.h"

#include <algorithm>
#include <cmath>

namespace vexo::physics {

namespace {

constexpr uint32_t kNone = 0xffffffffu;
// A pass changing no velocity by more than this has nothing left to do.
constexpr float kSettled = 1e-5f;  // m/s

// The impulse pushes b along its direction and a against it. A body with no inverse mass is left
// untouched, so islands can share it without affecting each other.
void apply(SolverBody& a, SolverBody& b, Vec3 impulse) {
    if (a.inverse_mass > 0)
        a.velocity -= impulse * a.inverse_mass;
    if (b.inverse_mass > 0)
        b.velocity += impulse * b.inverse_mass;
}

// Brings the contact's approach speed up to at least `target` (<= 0) by adding to
// `total`, which never goes below 0. Returns the velocity change made.
float hold_apart(const SolverContact& c, SolverBody& a, SolverBody& b, float target, float& total) {
    const float approach = dot(b.velocity - a.velocity, c.normal);
    // With target 0, approach -2, weight 2 and total 0, wanted is 1 and the approach ends at 0. If
    // a later pass finds the pair parting at 4, total - 4 / 2 would be -1, so wanted stops at 0
    // and only the 1 given before is taken back.
    const float wanted = std::max(total + (target - approach) / c.weight, 0.0f);
    const float change = wanted - total;
    apply(a, b, c.normal * change);
    total = wanted;
    return std::fabs(change) * c.weight;
}

float rub(SolverContact& c, SolverBody& a, SolverBody& b, float friction) {
    const Vec3 relative = b.velocity - a.velocity;
    const Vec3 sliding = relative - c.normal * dot(relative, c.normal);
    Vec3 wanted = c.friction_impulse - sliding / c.weight;
    // The limit follows the normal impulse as it stands now, so hold_apart() has to run first for
    // the same contact. With friction 0.2 and a normal impulse of 5 the limit is 1, and a wanted
    // impulse of length 4 is scaled to a quarter.
    const float limit = friction * c.normal_impulse;
    const float length = wanted.length();
    if (length > limit)
        wanted = length > 0 ? wanted * (limit / length) : Vec3{};
    const Vec3 change = wanted - c.friction_impulse;
    apply(a, b, change);
    c.friction_impulse = wanted;
    return change.length() * c.weight;
}

}  // namespace

uint32_t ContactSolver::find(uint32_t body) {
    while (parent_[body] != body) {
        // Pointing each visited body at its grandparent shortens the path for later lookups.
        parent_[body] = parent_[parent_[body]];
        body = parent_[body];
    }
    return body;
}

void ContactSolver::solve(std::vector<SolverContact>& contacts, std::vector<SolverBody>& bodies,
                          const SolverSettings& settings, float dt) {
    // Islands: bodies that contacts join, through movable bodies only (a static ground
    // joins nothing). Each island's contacts keep their order.
    parent_.resize(bodies.size());
    for (uint32_t k = 0; k < bodies.size(); ++k)
        parent_[k] = k;
    for (SolverContact& c : contacts) {
        c.weight = bodies[c.a].inverse_mass + bodies[c.b].inverse_mass;
        if (bodies[c.a].inverse_mass > 0 && bodies[c.b].inverse_mass > 0) {
            uint32_t ra = find(c.a), rb = find(c.b);
            if (ra != rb)
                parent_[std::max(ra, rb)] = std::min(ra, rb);
        }
    }
    island_of_root_.assign(bodies.size(), kNone);
    island_start_.clear();
    contact_island_.resize(contacts.size());
    for (size_t k = 0; k < contacts.size(); ++k) {
        const SolverContact& c = contacts[k];
        // Neither body can move, and the solver divides by the weight, so the contact joins no
        // island.
        if (c.weight <= 0) {
            contact_island_[k] = kNone;
            continue;
        }
        // The root has to come from a movable body: an immovable one was never joined to anything
        // and is its own root.
        uint32_t root = find(bodies[c.a].inverse_mass > 0 ? c.a : c.b);
        if (island_of_root_[root] == kNone) {
            island_of_root_[root] = uint32_t(island_start_.size());
            island_start_.push_back(0);
        }
        contact_island_[k] = island_of_root_[root];
        ++island_start_[contact_island_[k]];
    }
    // Contact counts 3, 1, 2 become starts 0, 3, 4; the total, 6, is then appended as the end of
    // the last island.
    uint32_t total = 0;  // counts to starts
    for (uint32_t& start : island_start_) {
        uint32_t count = start;
        start = total;
        total += count;
    }
    island_start_.push_back(total);

    sorted_.resize(total);
    cursor_.assign(island_start_.begin(), island_start_.end() - 1);
    for (size_t k = 0; k < contacts.size(); ++k)
        if (contact_island_[k] != kNone)
            sorted_[cursor_[contact_island_[k]]++] = contacts[k];

    for (SolverBody& b : bodies) {
        // Saved before any island is solved, since the displacement is later taken from the
        // difference to this velocity.
        b.moved_with = b.velocity;
        b.displacement = Vec3{};
    }
    for (size_t k = 0; k + 1 < island_start_.size(); ++k)
        solve_island(sorted_.data() + island_start_[k], sorted_.data() + island_start_[k + 1],
                     bodies, settings, dt);

    // Back in the caller's order.
    cursor_.assign(island_start_.begin(), island_start_.end() - 1);
    // Walking the contacts in the same order with the cursors reset finds each one in the slot it
    // was copied to.
    for (size_t k = 0; k < contacts.size(); ++k) {
        if (contact_island_[k] == kNone)
            contacts[k].normal_impulse = 0;
        else
            contacts[k] = sorted_[cursor_[contact_island_[k]]++];
    }
}

void ContactSolver::solve_island(SolverContact* begin, SolverContact* end,
                                 std::vector<SolverBody>& bodies, const SolverSettings& settings,
                                 float dt) {
    // How fast each pair may keep approaching so that, with the move redone, it ends the
    // step overlapping by no more than the slop. Measured on the incoming velocities,
    // before any impulse.
    for (SolverContact* c = begin; c != end; ++c) {
        const float approach = dot(bodies[c->b].velocity - bodies[c->a].velocity, c->normal);
        // With approach -3, depth 0.025, slop 0.005 and dt 0.01 this gives -3 + 2 = -1: the pair
        // may still close at 1 m/s, which leaves just the slop as overlap. dt must not be zero.
        c->allowed_approach = std::min(approach + (c->depth - settings.slop) / dt, 0.0f);
        c->friction_impulse = Vec3{};
        c->final_impulse = 0;
    }
    // hold_apart() takes the running total as already present in the velocities, so the impulse
    // carried over has to be applied before the first pass.
    for (SolverContact* c = begin; c != end; ++c)
        if (c->normal_impulse > 0)
            apply(bodies[c->a], bodies[c->b], c->normal * c->normal_impulse);

    // 1. Velocities.
    for (int iteration = 0; iteration < settings.velocity_iterations; ++iteration) {
        float change = 0;
        for (SolverContact* c = begin; c != end; ++c) {
            SolverBody& a = bodies[c->a];
            SolverBody& b = bodies[c->b];
            change = std::max(change, hold_apart(*c, a, b, c->allowed_approach, c->normal_impulse));
            if (settings.friction > 0)
                change = std::max(change, rub(*c, a, b, settings.friction));
        }
        if (change < kSettled)
            break;
    }

    // 2. The move redone.
    for (SolverContact* c = begin; c != end; ++c)
        for (uint32_t k : {c->a, c->b}) {
            // A body in several contacts is set several times to the same value; adding here
            // instead would count its move repeatedly.
            SolverBody& body = bodies[k];
            if (body.inverse_mass > 0)
                body.displacement = (body.velocity - body.moved_with) * dt;
        }

    // 3. Overlap left over.
    for (int iteration = 0; iteration < settings.position_iterations; ++iteration) {
        bool pushed = false;
        for (SolverContact* c = begin; c != end; ++c) {
            SolverBody& a = bodies[c->a];
            SolverBody& b = bodies[c->b];
            // The depth was measured after the original move, so only the displacement since then,
            // taken along the normal, reduces it.
            const float overlap = c->depth - dot(b.displacement - a.displacement, c->normal);
            if (overlap <= settings.slop + 1e-6f)
                continue;
            const float push = (overlap - settings.slop) / c->weight;
            if (a.inverse_mass > 0)
                a.displacement -= c->normal * (push * a.inverse_mass);
            if (b.inverse_mass > 0)
                b.displacement += c->normal * (push * b.inverse_mass);
            pushed = true;
        }
        if (!pushed)
            break;
    }

    // 4. No approach left.
    for (int iteration = 0; iteration < settings.velocity_iterations; ++iteration) {
        // This pass keeps its own total, starting at 0, so it can take back only what it added
        // itself. The displacements are already settled and stay as they are; only the outgoing
        // velocities change.
        float change = 0;
        for (SolverContact* c = begin; c != end; ++c)
            change =
                std::max(change, hold_apart(*c, bodies[c->a], bodies[c->b], 0, c->final_impulse));
        if (change < kSettled)
            break;
    }
    // All that the pair needed this step is the next step's starting point.
    for (SolverContact* c = begin; c != end; ++c)
        c->normal_impulse += c->final_impulse;
}

}  // namespace vexo::physics
