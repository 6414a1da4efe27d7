#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/math.h"

namespace vexo::physics {

// A body as the solver sees it. Static colliders and kinematic bodies have no inverse
// mass: contacts never move them.
struct SolverBody {
    Vec3 velocity;      // in: what the step moved the body with; out: after the contacts
    Vec3 displacement;  // out: how far the solver moved the body
    float inverse_mass = 0;
    Vec3 moved_with;  // the solver's own: the velocity coming in
};

struct SolverContact {
    uint32_t a = 0;  // indices into the bodies; the normal points from a to b
    uint32_t b = 0;
    Vec3 normal;
    float depth = 0;  // overlap where the step's motion put the bodies
    // Normal impulse that holds the bodies apart; comes in as the last step's value for
    // the same pair (0 for a new pair) and goes out as this step's, for the next.
    float normal_impulse = 0;

    // The solver's own.
    Vec3 friction_impulse;
    float allowed_approach = 0;
    float final_impulse = 0;
    float weight = 0;  // sum of the inverse masses
};

struct SolverSettings {
    int velocity_iterations = 16;  // at most, per pass; an island stops once it is settled
    int position_iterations = 4;
    float friction = 0.2f;
    float slop = 0.005f;  // overlap left in place so that resting contacts stay touching
};

// The step has already moved the bodies by their velocities when contacts are found,
// so the solver corrects that move rather than the velocities alone:
//  1. sequential impulses (projected Gauss-Seidel) bring each contact's approach speed
//     down to what the overlap allows: a body that reached the surface during the step
//     keeps its approach up to the surface, a resting one gets none. Totals stay
//     non-negative, so a contact may give back what it pushed too much, and start from
//     the last step's, so that stacks settle in few passes. Friction takes off sliding
//     speed up to `friction` times the normal impulse;
//  2. each body's move is redone with its new velocity (the displacement);
//  3. what overlap is left (several contacts at odds) is pushed out, sharing the move
//     by inverse mass, without changing velocities;
//  4. what approaching speed is left is removed: restitution 0.
// Contacts act at the centres of mass: they change no spin.
//
// Bodies linked by contacts form islands, solved one after the other; each stops
// iterating once no contact changes any velocity noticeably, so a ball lying alone on
// the ground costs one pass, however tall a stack elsewhere.
class ContactSolver {
  public:
    // Contacts in a fixed order give the same result every time; islands keep it.
    void solve(std::vector<SolverContact>& contacts, std::vector<SolverBody>& bodies,
               const SolverSettings& settings, float dt);

  private:
    uint32_t find(uint32_t body);
    void solve_island(SolverContact* begin, SolverContact* end, std::vector<SolverBody>& bodies,
                      const SolverSettings& settings, float dt);

    // Working memory kept between steps.
    std::vector<uint32_t> parent_;          // union-find over bodies
    std::vector<uint32_t> island_of_root_;  // islands numbered in order of first contact
    std::vector<uint32_t> contact_island_;
    std::vector<uint32_t> island_start_;  // contacts of island k: [start[k], start[k + 1])
    std::vector<uint32_t> cursor_;
    std::vector<SolverContact> sorted_;  // contacts grouped by island
};

}  // namespace vexo::physics
