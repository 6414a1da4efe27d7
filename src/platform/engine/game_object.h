#pragma once

#include <cassert>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/entity.h"
#include "platform/engine/math.h"
#include "platform/engine/prefetch.h"

namespace vexo {

class World;

// An object of a scene: a name, a tag, a physics layer, an own active flag, a place in
// the parent/children tree, a pose, and the components it owns.
class alignas(64) GameObject final : public SceneEntity {
  public:
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void set_tag(std::string tag) { tag_ = std::move(tag); }
    bool compare_tag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void set_layer(int layer);

    // ---- Activation ----
    bool active_self() const { return active_self_; }
    // Own flag and every parent's; a template or an object being set up is never active.
    bool active_in_hierarchy() const { return active_in_hierarchy_; }
    void set_active(bool active);

    // ---- Tree ----
    GameObject* parent() const { return parent_; }
    // Keeps the world pose by default, as a vehicle picking up a rider expects.
    void set_parent(GameObject* parent, bool keep_world_pose = true);
    size_t child_count() const { return children_.size(); }
    GameObject* child(size_t index) const {
        return index < children_.size() ? children_[index] : nullptr;
    }
    const std::vector<GameObject*>& children() const { return children_; }
    // Room for `count` children, for objects that will take riders in play.
    void reserve_children(size_t count) { children_.reserve(count); }
    GameObject* find_child(std::string_view name) const;     // direct child by name
    GameObject* find(std::string_view relative_path) const;  // "A/B/C" below this object
    std::string path() const;                                // "/Root/A/B"
    GameObject& root();
    bool is_descendant_of(const GameObject& ancestor) const;

    // ---- Pose (world space unless named local) ----
    Vec3 position() const {
        if (!parent_)
            return local_position_;
        refresh_world_pose();
        return world_position_;
    }
    void set_position(Vec3 position);
    Quat rotation() const {
        if (!parent_)
            return local_rotation_;
        refresh_world_pose();
        return world_rotation_;
    }
    void set_rotation(Quat rotation);
    // Both at once, as set_rotation and then set_position would leave them: one look at
    // the parent and one new stamp for a mover that turns and steps each frame.
    void set_pose(Vec3 position, Quat rotation);
    Vec3 local_position() const { return local_position_; }
    void set_local_position(Vec3 p) {
        local_position_ = p;
        pose_changed();
    }
    Quat local_rotation() const { return local_rotation_; }
    void set_local_rotation(Quat q) {
        local_rotation_ = q.normalized();
        pose_changed();
    }
    Vec3 local_scale() const { return local_scale_; }
    void set_local_scale(Vec3 s) {
        local_scale_ = s;
        pose_changed();
    }
    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }
    Vec3 transform_point(Vec3 local) const { return position() + rotation() * local; }
    Vec3 transform_direction(Vec3 local) const { return rotation() * local; }
    Vec3 inverse_transform_direction(Vec3 world) const { return rotation().conjugate() * world; }
    // Asks the cache for the fields that reading and setting the pose touch: for loops
    // over many objects, a few places ahead of the one at hand.
    [[gnu::always_inline]] void prefetch_pose() const { prefetch_range(&parent_, &world_ + 1); }

    // ---- Components ----
    Component& add_component(const TypeInfo& type);
    template <class T>
    T& add_component() {
        return static_cast<T&>(add_component(T::static_type()));
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    Component* get_component(const TypeInfo& type) const;
    template <class T>
    T* get_component() const {
        if constexpr (std::is_final_v<T>) {
            // No type derives from a final one: only its own matches.
            const TypeInfo* const wanted = &T::static_type();
            for (size_t i = 0; i < component_types_.size(); ++i)
                if (component_types_[i] == wanted)
                    return static_cast<T*>(components_[i].get());
            return nullptr;
        } else {
            return static_cast<T*>(get_component(T::static_type()));
        }
    }
    // This object first, then its descendants depth first; inactive ones only on request.
    Component* get_component_in_children(const TypeInfo& type, bool include_inactive = false) const;
    template <class T>
    T* get_component_in_children(bool include_inactive = false) const {
        return static_cast<T*>(get_component_in_children(T::static_type(), include_inactive));
    }
    template <class T>
    std::vector<T*> get_components_in_children(bool include_inactive = false) const {
        std::vector<Component*> found;
        collect_components(T::static_type(), include_inactive, found);
        std::vector<T*> out;
        out.reserve(found.size());
        for (Component* c : found)
            out.push_back(static_cast<T*>(c));
        return out;
    }

    // Appends to `out` what get_components_in_children finds, into memory it already has.
    void collect_components_in_children(const TypeInfo& type, bool include_inactive,
                                        std::vector<Component*>& out) const {
        collect_components(type, include_inactive, out);
    }

    // The newest pose stamp of this object and those above it: it changes whenever the
    // world pose may have (a pose on the way up set, a parent changed). An object holds
    // the newest of its own and those from its grandparent up; its parent's holds the
    // parent's own and the rest.
    uint64_t pose_stamp_above() const {
        uint64_t newest = stamp_above_;
        if (parent_ && parent_->stamp_above_ > newest)
            newest = parent_->stamp_above_;
        assert(newest == newest_stamp_up_the_chain() && "a pose change missed below");
        return newest;
    }

    // Changes whenever a walk over this object's tree may find something else: an object
    // or component in it switched on or off, added, taken away or moved to another
    // parent. Kept on roots, for callers that remember what they found in a tree.
    uint64_t layout_stamp() const { return layout_stamp_; }

    bool is_template() const { return template_; }
    bool survives_scene_loads() const;
    uint32_t scene_id() const { return root_scene_id(); }

  private:
    friend class World;
    GameObject() = default;
    void collect_components(const TypeInfo& type, bool include_inactive,
                            std::vector<Component*>& out) const;
    uint32_t root_scene_id() const;
    // Marks the local pose (or the parent) as changed: world poses below are made anew.
    void pose_changed();
    void note_pose_change();     // pose_changed's work, inline where poses are set
    void stamp_grandchildren();  // note_pose_change's rare part, out of the setters' way
    void set_pose_in_general(Vec3 position, Quat rotation);  // set_pose past its common case
    // Hands the newest stamp down to this object and everything below it.
    void stamp_subtree(uint64_t stamp);
    // Makes `child` the last of this object's children.
    void link_child(GameObject& child);
    uint64_t newest_stamp_up_the_chain() const {
        uint64_t newest = pose_stamp_;
        for (const GameObject* o = parent_; o; o = o->parent_)
            newest = newest > o->pose_stamp_ ? newest : o->pose_stamp_;
        return newest;
    }
    // Brings the cached world pose up to date when this object or one above it changed.
    void refresh_world_pose() const {
        if (const uint64_t newest = pose_stamp_above(); newest != world_stamp_)
            recompute_world_pose(newest);
    }
    void recompute_world_pose(uint64_t newest) const;
    Vec3 local_position_for(Vec3 world_position, bool plain) const;
    Quat local_rotation_for(Quat world_rotation, bool plain, bool unit) const;
    // The components owned, with their types beside them.
    void add_owned(std::unique_ptr<Component> component) {
        component_types_.push_back(&component->type());
        components_.push_back(std::move(component));
    }
    std::unique_ptr<Component> take_last_owned() {
        component_types_.pop_back();
        std::unique_ptr<Component> last = std::move(components_.back());
        components_.pop_back();
        return last;
    }
    void remove_owned(const Component& component);

    // The fields that reading and setting a pose touch come first, in the object's first
    // three cache lines (objects start on a line): a crowd of movers is read and moved
    // every step, and each of them is an object of its own on the heap.
    GameObject* parent_ = nullptr;
    // The newest of pose_stamp_ and every stamp from the grandparent up, kept up to date
    // by pose_changed on the way down: poses are read far more often than they are set.
    uint64_t stamp_above_ = 0;
    // The world pose of an object with a parent, kept between calls: made again only when
    // a pose on the way up changed since, so reading it costs a walk up the stamps rather
    // than the rotations and normalisations of every level. Stamps come from the world's
    // clock and only grow: the newest stamp up the chain tells whether anything moved.
    mutable uint64_t world_stamp_ = 0;
    int layer_ = 0;
    bool active_self_ = true;
    bool active_in_hierarchy_ = false;
    bool born_ = false;      // lifecycle hooks may run
    bool template_ = false;  // a template to copy, never itself live
    // Some child has (or once had) children of its own: a pose change hands its stamp
    // down past the children then.
    bool has_grandchildren_ = false;
    // A root at the origin and not turned, bit for bit: its children's world poses are
    // their local ones.
    bool plain_root_ = true;
    mutable Vec3 world_position_;
    mutable Quat world_rotation_;
    Vec3 local_position_;
    Vec3 local_scale_ = Vec3::one();
    uint64_t pose_stamp_ = 0;
    Quat local_rotation_;
    World* world_ = nullptr;
    std::vector<GameObject*> children_;
    // The components' types, in the order of components_: finding a component by type
    // reads this list instead of every component on the heap.
    std::vector<const TypeInfo*> component_types_;
    std::vector<std::unique_ptr<Component>> components_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool destroy_queued_ = false;
    bool destroyed_ = false;
    uint32_t scene_id_ = 0;  // meaningful on roots; 0 = survives scene loads
    size_t owned_index_ = 0;
    // On a copy's root: the template it was copied from, which takes the tree back for
    // its next copy when this one is destroyed.
    Handle copied_from_;
    // On a template's root: destroyed copies kept for reuse, owned here.
    std::vector<GameObject*> recycled_;
    uint64_t layout_stamp_ = 0;  // see layout_stamp(); on roots
};

template <class T>
T* Component::get_component() const {
    return game_object().get_component<T>();
}

inline Component* GameObject::get_component(const TypeInfo& type) const {
    for (size_t i = 0; i < component_types_.size(); ++i)
        if (component_types_[i]->is_a(type))
            return components_[i].get();
    return nullptr;
}

}  // namespace vexo
