/*
 * Swaps an object's visible renderers for a burst of moving fragments, and can show the renderers
 * again. explode() remembers what it hid and what it threw through Ref handles, which are resolved
 * again at each later use because either may have been destroyed meanwhile. The exploded flag
 * blocks a second burst until restore() clears it, and a positive lifetime hands a fragment's
 * removal to a TimedDestroy on the fragment itself.
 */
#include "platform/packages/mesh_exploder.h"

#include <cmath>
#include <numbers>

#include "platform/engine/engine.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/renderer.h"

namespace vexo {

void MeshExploder::describe(TypeBuilder<MeshExploder>& t) {
    t.name("MeshExploder")
        .field("fragment_template", &MeshExploder::fragment_template)
        .field("fragment_count", &MeshExploder::fragment_count)
        .field("speed", &MeshExploder::speed)
        .field("lifetime", &MeshExploder::lifetime)
        .method("explode", static_cast<int (MeshExploder::*)()>(&MeshExploder::explode))
        .method("restore", &MeshExploder::restore);
}

bool MeshExploder::explode(GameObject& object) {
    auto* exploder = object.get_component<MeshExploder>();
    if (!exploder)
        return false;
    // The count is dropped, so the result is true even when the object had already exploded and
    // nothing new was thrown.
    exploder->explode();
    return true;
}

namespace {
// Evenly spread directions on the sphere (a golden-angle spiral), so the same request
// always throws the same way and no draw of the run's random numbers is spent.
Vec3 spread_direction(int i, int count) {
    // The half step keeps directions off the poles: a count of 4 gives y = 0.75, 0.25, -0.25,
    // -0.75. A single fragment goes straight up.
    float y = count == 1 ? 1.0f : 1.0f - 2.0f * (float(i) + 0.5f) / float(count);
    float r = std::sqrt(std::max(0.0f, 1.0f - y * y));
    float angle = float(i) * std::numbers::pi_v<float> * (3.0f - std::sqrt(5.0f));
    return {r * std::cos(angle), y, r * std::sin(angle)};
}
}  // namespace

int MeshExploder::explode() {
    if (exploded_)
        return 0;
    exploded_ = true;
    GameObject& self = game_object();
    hidden_.clear();
    for (Renderer* r : self.get_components_in_children<Renderer>(true)) {
        // Renderers that are already off are not recorded, so restore() does not switch on
        // something that was hidden before the explosion.
        if (!r->enabled())
            continue;
        r->set_enabled(false);
        hidden_.emplace_back(r);
    }

    World& world = engine().world();
    fragments_.clear();
    Vec3 origin = self.position();
    Quat rotation = self.rotation();
    GameObject* original = fragment_template.get();
    for (int i = 0; i < fragment_count; ++i) {
        Vec3 dir = rotation * spread_direction(i, fragment_count);
        // Fragments are roots: hiding or deactivating the broken object must not take
        // them along.
        GameObject& piece = original ? world.instantiate(*original, origin, rotation)
                                     : world.create_object(self.name() + " fragment");
        if (!original) {
            piece.set_position(origin);
            piece.set_rotation(rotation);
        }
        auto* body = piece.get_component<Rigidbody>();
        if (!body)
            body = &piece.add_component<Rigidbody>();
        body->set_velocity(dir * speed);
        if (lifetime > 0)
            piece.add_component<TimedDestroy>().lifetime = lifetime;
        fragments_.emplace_back(piece);
    }
    // A zero or negative count skips the loop, yet the object is still hidden and marked as
    // exploded.
    return fragment_count > 0 ? fragment_count : 0;
}

// Fragments in flight are left alone and stay listed until the next explode() clears the list.
void MeshExploder::restore() {
    for (auto& r : hidden_)
        if (Component* c = r.get())
            c->set_enabled(true);
    hidden_.clear();
    exploded_ = false;
}

std::vector<GameObject*> MeshExploder::fragments() const {
    std::vector<GameObject*> out;
    for (const auto& f : fragments_)
        if (GameObject* g = f.get())
            out.push_back(g);
    return out;
}

void TimedDestroy::describe(TypeBuilder<TimedDestroy>& t) {
    t.name("TimedDestroy").field("lifetime", &TimedDestroy::lifetime);
}

void TimedDestroy::start() {
    start_routine(lifetime, [this] { engine().world().destroy(game_object()); });
}

}  // namespace vexo
