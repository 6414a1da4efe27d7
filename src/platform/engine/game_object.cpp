#include "platform/engine/game_object.h"

#include <algorithm>
#include <bit>

#include "platform/engine/world.h"

namespace vexo {

GameObject::~GameObject() = default;

void GameObject::set_active(bool active) {
    if (active_self_ == active)
        return;
    active_self_ = active;
    world_->update_activation(*this);
}

void GameObject::set_layer(int layer) {
    if (layer == layer_)
        return;
    layer_ = layer;
    world_->note_layer_change();
}

void GameObject::set_parent(GameObject* parent, bool keep_world_pose) {
    if (parent == parent_ || parent == this)
        return;
    assert(!(parent && parent->is_descendant_of(*this)) && "an object cannot be its own ancestor");
    if (parent && parent->is_descendant_of(*this))
        return;
    Vec3 world_position = position();
    Quat world_rotation = rotation();
    uint32_t scene = root_scene_id();
    world_->layout_changed(*this);  // the tree it leaves
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    } else if (!template_) {
        auto& roots = world_->roots_;
        roots.erase(std::find(roots.begin(), roots.end(), this));
    }
    parent_ = parent;
    pose_changed();
    if (parent_) {
        parent_->link_child(*this);
    } else {
        scene_id_ = scene;
        world_->roots_.push_back(this);
    }
    world_->layout_changed(*this);  // and the one it joins
    if (keep_world_pose) {
        set_position(world_position);
        set_rotation(world_rotation);
    }
    world_->update_activation(*this);
}

GameObject* GameObject::find_child(std::string_view name) const {
    for (GameObject* child : children_)
        if (child->name_ == name)
            return child;
    return nullptr;
}

GameObject* GameObject::find(std::string_view relative_path) const {
    const GameObject* current = this;
    while (!relative_path.empty()) {
        size_t slash = relative_path.find('/');
        current = current->find_child(relative_path.substr(0, slash));
        if (!current)
            return nullptr;
        if (slash == std::string_view::npos)
            break;
        relative_path.remove_prefix(slash + 1);
    }
    return const_cast<GameObject*>(current);
}

std::string GameObject::path() const {
    return (parent_ ? parent_->path() : std::string()) + "/" + name_;
}

GameObject& GameObject::root() {
    GameObject* o = this;
    while (o->parent_)
        o = o->parent_;
    return *o;
}

bool GameObject::is_descendant_of(const GameObject& ancestor) const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (o == &ancestor)
            return true;
    return false;
}

uint32_t GameObject::root_scene_id() const {
    const GameObject* o = this;
    while (o->parent_)
        o = o->parent_;
    return o->scene_id_;
}

bool GameObject::survives_scene_loads() const {
    return root_scene_id() == 0;
}

namespace {
// Placed at its parent's origin and not turned: every coordinate +0, the rotation the
// identity, bit for bit.
bool at_parent_origin(Vec3 position, Quat rotation) {
    return same_bits(position, Vec3{}) && same_bits({rotation.x, rotation.y, rotation.z}, {}) &&
           std::bit_cast<uint32_t>(rotation.w) == std::bit_cast<uint32_t>(1.0f);
}

// A pose that turning by the identity (or its conjugate) gives back bit for bit: each
// product with one of the identity's zero parts is a zero, and only the signs of those
// zeros could change a -0 part (an infinite or NaN part makes NaN of them). So every part
// must be finite and not -0.
bool kept_by_identity(Vec3 p, Quat q) {
    // In four lanes at once: exponent bits all set (infinite, NaN), or -0. The lanes are
    // built from the parts in registers: a copy through memory would stall the load.
    using Floats = float __attribute__((vector_size(16)));
    using Lanes = uint32_t __attribute__((vector_size(16)));
    const Lanes position = reinterpret_cast<Lanes>(Floats{p.x, p.y, p.z, 1.0f});
    const Lanes rotation = reinterpret_cast<Lanes>(Floats{q.x, q.y, q.z, q.w});
    const Lanes bad = ((position & 0x7f800000u) == 0x7f800000u) | (position == 0x80000000u) |
                      ((rotation & 0x7f800000u) == 0x7f800000u) | (rotation == 0x80000000u);
    using Halves = uint64_t __attribute__((vector_size(16)));
    const Halves halves = reinterpret_cast<Halves>(bad);
    return (halves[0] | halves[1]) == 0;
}
bool kept_by_identity(Quat q) {
    return kept_by_identity(Vec3{}, q);
}
bool kept_by_identity(Vec3 p) {
    return kept_by_identity(p, Quat{});
}
}  // namespace

// The pose setters run for every mover every frame. GCC's vectoriser packs a rotation,
// which arrives in two registers, through the stack into one, and that load waits for
// the two stores before it: a stall at every call. Their work is scalar anyway.
#if defined(__GNUC__) && !defined(__clang__)
#define VEXO_SCALAR_POSE_MATH __attribute__((optimize("no-tree-slp-vectorize")))
#else
#define VEXO_SCALAR_POSE_MATH
#endif

// Inline in the setters below, which run for every mover every frame.
inline void GameObject::note_pose_change() {
    pose_stamp_ = ++world_->pose_clock_;
    // The clock only grows: the new stamp is the newest above everything below. The
    // children read it here (see pose_stamp_above): only the levels below them are
    // handed it, and a mover whose children have none (a robot and its hit capsule)
    // touches no other object.
    stamp_above_ = pose_stamp_;
    if (!parent_)  // a child's flag stays down (see link_child)
        plain_root_ = at_parent_origin(local_position_, local_rotation_);
    if (has_grandchildren_)
        stamp_grandchildren();
}

__attribute__((noinline)) void GameObject::stamp_grandchildren() {
    for (GameObject* child : children_)
        for (GameObject* grandchild : child->children_)
            grandchild->stamp_subtree(pose_stamp_);
}

void GameObject::pose_changed() {
    note_pose_change();
}

// The local pose that puts this object at a world pose under its parent. `plain`: the
// parent is a root at the origin and not turned (a scene's container of robots or cars)
// and the pose's parts are kept by the identity, so the formula's products would add only
// zeros and the local pose is the world pose, to the bit. `unit`: the rotation is one that
// normalized() gives as it is.
inline Vec3 GameObject::local_position_for(Vec3 position, bool plain) const {
    return plain ? position : parent_->rotation().conjugate() * (position - parent_->position());
}
inline Quat GameObject::local_rotation_for(Quat rotation, bool plain, bool unit) const {
    if (plain && unit)
        return rotation;
    return (plain ? rotation : parent_->rotation().conjugate() * rotation).normalized();
}

void GameObject::stamp_subtree(uint64_t stamp) {
    stamp_above_ = stamp;
    for (GameObject* child : children_)
        child->stamp_subtree(stamp);
}

void GameObject::link_child(GameObject& child) {
    child.parent_ = this;
    child.plain_root_ = false;
    children_.push_back(&child);
    if (!child.children_.empty())
        has_grandchildren_ = true;
    if (parent_)
        parent_->has_grandchildren_ = true;
}

void GameObject::recompute_world_pose(uint64_t newest) const {
    const Quat parent_rotation = parent_->rotation();
    if (at_parent_origin(local_position_, local_rotation_) && kept_by_identity(parent_rotation)) {
        // What the full formula gives then, without its products: the parent's rotation
        // turns a zero offset into +0s, and the identity leaves the rotation as it is.
        // Colliders on a moving robot's child are read so every physics step.
        world_position_ = parent_->position() + Vec3{};
        world_rotation_ = parent_rotation.normalized();
    } else {
        world_position_ = parent_->position() + parent_rotation * local_position_;
        world_rotation_ = (parent_rotation * local_rotation_).normalized();
    }
    world_stamp_ = newest;
}

// Setting a pose to what it is changes nothing, and keeps the poses cached below and the
// physics' shapes: many objects are put each step where they already stand.
VEXO_SCALAR_POSE_MATH void GameObject::set_position(Vec3 position) {
    if (!parent_) {
        if (local_position_ == position)
            return;
        local_position_ = position;
        note_pose_change();
        return;
    }
    // The world pose is known now: keep it, so that reading it back costs no refresh and
    // gives what was set. The cached rotation must be current before the stamp says the
    // whole pose is.
    refresh_world_pose();
    if (world_position_ == position)
        return;
    local_position_ =
        local_position_for(position, parent_->plain_root_ && kept_by_identity(position));
    note_pose_change();
    world_position_ = position;
    world_stamp_ = pose_stamp_;
}

VEXO_SCALAR_POSE_MATH void GameObject::set_rotation(Quat rotation) {
    const bool unit = rotation.is_unit();
    if (!unit)
        rotation = rotation.normalized();
    if (!parent_) {
        if (local_rotation_ == rotation)
            return;
        local_rotation_ = rotation;
        note_pose_change();
        return;
    }
    refresh_world_pose();  // as in set_position: the position must be current
    if (world_rotation_ == rotation)
        return;
    local_rotation_ =
        local_rotation_for(rotation, parent_->plain_root_ && kept_by_identity(rotation), unit);
    note_pose_change();
    world_rotation_ = rotation;
    world_stamp_ = pose_stamp_;
}

VEXO_SCALAR_POSE_MATH void GameObject::set_pose(Vec3 position, Quat rotation) {
    // A mover under a plain root (a robot or car in a scene's container) whose cached world
    // pose is current, given a rotation of unit length: what the general path below does
    // then, without its calls, so that this one needs no registers saved.
    if (parent_ && parent_->plain_root_ && world_stamp_ == pose_stamp_above() &&
        rotation.is_unit() && kept_by_identity(position, rotation)) {
        const bool moved = !(world_position_ == position);
        const bool turned = !(world_rotation_ == rotation);
        if (!moved && !turned)
            return;
        if (turned)
            local_rotation_ = world_rotation_ = rotation;
        if (moved)
            local_position_ = world_position_ = position;
        // note_pose_change's work for a child, the world pose's stamp with it and the rare
        // call last, where nothing is needed after it.
        pose_stamp_ = stamp_above_ = world_stamp_ = ++world_->pose_clock_;
        if (has_grandchildren_)
            stamp_grandchildren();
        return;
    }
    set_pose_in_general(position, rotation);
}

VEXO_SCALAR_POSE_MATH void GameObject::set_pose_in_general(Vec3 position, Quat rotation) {
    const bool unit = rotation.is_unit();
    if (!unit)
        rotation = rotation.normalized();
    if (!parent_) {
        const bool moved = !(local_position_ == position);
        const bool turned = !(local_rotation_ == rotation);
        if (!moved && !turned)
            return;
        if (moved)
            local_position_ = position;
        if (turned)
            local_rotation_ = rotation;
        note_pose_change();
        return;
    }
    refresh_world_pose();
    const bool moved = !(world_position_ == position);
    const bool turned = !(world_rotation_ == rotation);
    if (!moved && !turned)
        return;
    const bool plain = parent_->plain_root_ && kept_by_identity(position, rotation);
    if (turned) {
        local_rotation_ = local_rotation_for(rotation, plain, unit);
        world_rotation_ = rotation;
    }
    if (moved) {
        local_position_ = local_position_for(position, plain);
        world_position_ = position;
    }
    note_pose_change();
    world_stamp_ = pose_stamp_;
}

void GameObject::remove_owned(const Component& component) {
    const auto it = std::find_if(components_.begin(), components_.end(),
                                 [&](const auto& c) { return c.get() == &component; });
    assert(it != components_.end());
    component_types_.erase(component_types_.begin() + (it - components_.begin()));
    components_.erase(it);
}

Component& GameObject::add_component(const TypeInfo& type) {
    auto component = world_->new_component(type);
    assert(component && "cannot create an abstract component type");
    return world_->attach(*this, std::move(component));
}

Component* GameObject::get_component_in_children(const TypeInfo& type,
                                                 bool include_inactive) const {
    if (!include_inactive && !active_in_hierarchy_ && !template_)
        return nullptr;
    if (Component* c = get_component(type))
        return c;
    for (const GameObject* child : children_)
        if (Component* c = child->get_component_in_children(type, include_inactive))
            return c;
    return nullptr;
}

void GameObject::collect_components(const TypeInfo& type, bool include_inactive,
                                    std::vector<Component*>& out) const {
    if (!include_inactive && !active_in_hierarchy_)
        return;
    for (size_t i = 0; i < component_types_.size(); ++i)
        if (component_types_[i]->is_a(type))
            out.push_back(components_[i].get());
    for (const GameObject* child : children_)
        child->collect_components(type, include_inactive, out);
}

}  // namespace vexo
