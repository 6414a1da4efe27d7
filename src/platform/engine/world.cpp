/*
 * Owns the objects of a world and takes their components from creation through their hooks to
 * destruction. Trees are built or copied unborn, update_activation settles which objects are
 * active, and refresh turns that into awake, enable and disable calls and entries in the hook
 * lists. The frame passes walk those lists, skipping holes and components not yet started.
 * Destruction, queued or immediate, of whole objects ends in destroy_trees, which frees a tree or
 * keeps it with its template for the next copy. Hooks can re-enter much of this, so work lists
 * hold handles that are resolved again, and scratch lists exist per nesting depth.
 */
#include "platform/engine/world.h"

#include <algorithm>
#include <cassert>
#include <unordered_map>
#include <unordered_set>

#include "platform/engine/engine.h"

namespace vexo {

namespace {
// For a component of a class that is not itself reflected (a subclass of a reflected
// one), whose hooks only the virtual call finds.
template <FrameHook Hook>
void run_frame_hook_virtually(const HookPass& pass, size_t begin, size_t end) {
    // The ready flag is read afresh for each index: a hook run earlier in this range may have
    // unregistered a later component, which nulls its item and clears its flag.
    for (size_t i = begin; i < end; ++i) {
        if (!(*pass.ready)[i])
            continue;
        Component& c = *(*pass.items)[i];
        if constexpr (Hook == kFrameUpdate)
            c.update();
        else if constexpr (Hook == kFrameFixedUpdate)
            c.fixed_update();
        else
            c.late_update();
    }
}

HookRunner frame_runner_for(const Component& c, FrameHook hook) {
    // Indexed by the FrameHook value, so the order here must follow that enum.
    constexpr HookRunner virtual_runners[] = {&run_frame_hook_virtually<kFrameUpdate>,
                                              &run_frame_hook_virtually<kFrameFixedUpdate>,
                                              &run_frame_hook_virtually<kFrameLateUpdate>};
    // A type's own runner is taken only when the object's real C++ class is exactly the reflected
    // one. For a subclass it could miss an overridden hook, so the virtual call is used instead.
    const TypeInfo& type = c.type();
    if (type.is_exactly(typeid(c)) && type.frame_runner(hook))
        return type.frame_runner(hook);
    return virtual_runners[size_t(hook)];
}

// Maps a position in lists_ to its hook bit. The order must agree with the slot constants that the
// run and broadcast methods pass, or components would land in another hook's list.
uint32_t hook_for_slot(int slot) {
    constexpr uint32_t hooks[] = {kHookUpdate, kHookFixedUpdate, kHookLateUpdate, kHookAppPause,
                                  kHookAppFocus};
    return hooks[slot];
}
}  // namespace

World::World(Engine& engine) : engine_(engine), entities_(engine.entities()) {
    owned_.reserve(1024);
    roots_.reserve(1024);
    for (auto& list : lists_) {
        list.items.reserve(256);
        list.ready.reserve(256);
    }
    pending_starts_.reserve(256);
    destroy_queue_.reserve(256);
    destroying_now_.reserve(256);
    starting_.reserve(256);
}

// Goes through the normal destruction, so on_disable and on_destroy still run while the world's
// lists and registry exist.
World::~World() {
    unload_everything();
}

namespace {
// A tree out of the world: its objects own one another through their child lists.
void delete_kept_tree(GameObject* root) {
    // Kept trees were released from owned_ or never entered it, and child lists hold plain
    // pointers, so each object has to be deleted by hand. No hooks run here.
    for (GameObject* child : root->children())
        delete_kept_tree(child);
    delete root;
}

// Same children and components (types in order) all the way down, every component of
// a type that copies by assignment.
bool same_shape(const GameObject& a, const GameObject& b) {
    const auto& ac = a.components();
    const auto& bc = b.components();
    if (ac.size() != bc.size() || a.child_count() != b.child_count())
        return false;
    // The assign test matters as much as the type: a reused tree is refilled by assignment alone,
    // so one type that cannot assign rules out the whole tree.
    for (size_t i = 0; i < ac.size(); ++i)
        if (&ac[i]->type() != &bc[i]->type() || !ac[i]->type().can_assign())
            return false;
    for (size_t i = 0; i < a.child_count(); ++i)
        if (!same_shape(*a.child(i), *b.child(i)))
            return false;
    return true;
}
}  // namespace

// ---- Creating ----------------------------------------------------------------------------

GameObject& World::new_object(std::string name, GameObject* parent, bool born) {
    auto owned = std::unique_ptr<GameObject>(new GameObject());
    GameObject& object = *owned;
    object.world_ = this;
    object.name_ = std::move(name);
    object.born_ = born;
    // The object remembers its position in owned_, so that release_owned can take it out without a
    // search.
    object.owned_index_ = owned_.size();
    owned_.push_back(std::move(owned));
    entities_.add(object);
    object.pose_changed();
    if (parent) {
        parent->link_child(object);
    } else {
        // Only roots get the scene id here, and unload_scene looks only at roots; children go with
        // their tree.
        object.scene_id_ = active_scene_id_;
        roots_.push_back(&object);
    }
    layout_changed(object);
    return object;
}

GameObject& World::create_object(std::string name, GameObject* parent) {
    // A child starts out as born as its parent. Under an unborn parent it stays asleep until
    // bring_to_life marks the whole subtree.
    GameObject& object = new_object(std::move(name), parent, parent ? parent->born_ : true);
    update_activation(object);
    return object;
}

// Leaves out update_activation, and refresh ignores unborn objects, so components can be attached
// and filled in before any awake runs.
GameObject& World::create_unborn(std::string name, GameObject* parent) {
    return new_object(std::move(name), parent, false);
}

void World::collect_subtree(GameObject& root, std::vector<GameObject*>& out) {
    out.push_back(&root);
    for (size_t i = 0; i < root.children_.size(); ++i)
        collect_subtree(*root.children_[i], out);
}

void World::bring_to_life(GameObject& root) {
    // Hooks run only in update_activation, after the scratch list is done with.
    subtree_scratch_.clear();
    // The whole subtree is marked born before the first hook, so an awake in the root already
    // finds its children born.
    collect_subtree(root, subtree_scratch_);
    for (GameObject* o : subtree_scratch_)
        o->born_ = true;
    update_activation(root);
}

void World::make_template(GameObject& root) {
    assert(!root.parent_ && !root.born_ && "only an unborn root can become a template");
    std::vector<GameObject*> tree;
    collect_subtree(root, tree);
    for (GameObject* o : tree)
        o->template_ = true;
    // Path and component searches walk roots_, so they no longer see the tree from here on. It
    // keeps its scene id, and unload_scene finds it through templates_.
    roots_.erase(std::find(roots_.begin(), roots_.end(), &root));
    templates_.push_back(&root);
    // Templates are copied in play, often several copies alive at once: a few spare trees
    // made with the scene keep the first copies off the heap too.
    if (same_shape(root, root)) {
        // Compared with itself, a tree passes same_shape exactly when all its components can
        // assign, which build_spare relies on. The extra room is for copies that come back later.
        root.recycled_.reserve(kSpareCopies * 4);
        for (int i = 0; i < kSpareCopies; ++i)
            root.recycled_.push_back(build_spare(root));
    }
}

Component& World::attach(GameObject& object, std::unique_ptr<Component> component) {
    Component& c = *component;
    // Owner, registration and place in the object must all be set before refresh, which may call
    // awake on the spot when the object is already active.
    c.object_ = &object;
    entities_.add(c);
    object.add_owned(std::move(component));
    layout_changed(object);
    refresh(c);
    return c;
}

// The counterpart of new_object for a kept tree: it resets the lifecycle flags, takes ownership
// back into owned_ and registers the object under a new handle. Children are still in their
// parent's list, so parent_ is set directly; linking again would enter them twice.
void World::revive_object(GameObject& object, GameObject* parent) {
    object.active_in_hierarchy_ = false;
    object.born_ = false;
    object.template_ = false;
    object.destroy_queued_ = false;
    object.destroyed_ = false;
    object.scene_id_ = 0;
    object.copied_from_ = {};
    object.owned_index_ = owned_.size();
    owned_.emplace_back(&object);
    entities_.add(object);
    object.parent_ = parent;
    object.pose_changed();
    if (!parent) {
        object.scene_id_ = active_scene_id_;
        roots_.push_back(&object);
    }
    layout_changed(object);
}

GameObject& World::copy_tree(const GameObject& from, GameObject* to_parent, GameObject* reuse) {
    GameObject* made = reuse;
    // With reuse given, original and kept tree are walked in step by index, which only works
    // because take_recycled has checked that their shapes match.
    if (reuse) {
        revive_object(*reuse, to_parent);
        reuse->name_ = from.name_;
    } else {
        made = &new_object(from.name_, to_parent, false);
    }
    GameObject& to = *made;
    to.tag_ = from.tag_;
    to.set_layer(from.layer_);
    to.active_self_ = from.active_self_;
    to.local_position_ = from.local_position_;
    to.local_rotation_ = from.local_rotation_;
    to.local_scale_ = from.local_scale_;
    to.pose_changed();
    // Each original's index is paired with its copy's handle, for objects and components alike.
    // instantiate reads the pairs once the whole tree exists, since a reference may point to a
    // part copied later.
    copy_handles_.emplace_back(from.handle().index, to.handle());
    for (size_t i = 0; i < from.components_.size(); ++i) {
        const Component& original = *from.components_[i];
        Component* copy;
        if (reuse) {
            // A kept component was taken out of the registry, or was never in it, so it needs a
            // new handle and a clean lifecycle before its state is copied in.
            copy = to.components_[i].get();
            copy->reset_lifecycle();
            entities_.add(*copy);
        } else {
            // The object is still unborn, so the refresh inside attach returns at once and awake
            // waits for bring_to_life.
            copy = &attach(to, original.type().create());
        }
        copy->enabled_ = original.enabled_;
        // Types that cannot assign are filled field by field in instantiate. The enabled flag is
        // copied separately for both kinds.
        if (original.type().can_assign())
            original.type().assign(*copy, original);
        copy_handles_.emplace_back(original.handle().index, copy->handle());
        copy_components_.emplace_back(&original, copy);
    }
    for (size_t i = 0; i < from.children_.size(); ++i)
        copy_tree(*from.children_[i], &to, reuse ? to.children_[i] : nullptr);
    return to;
}

// Builds a tree that is neither in owned_ nor in the registry: it has no handles and no hooks
// until copy_tree revives it. Every component type must be assignable, as checked in
// make_template.
GameObject* World::build_spare(const GameObject& from) {
    auto* spare = new GameObject();
    spare->world_ = this;
    spare->name_ = from.name_;
    for (const auto& c : from.components_) {
        std::unique_ptr<Component> made = c->type().create();
        made->object_ = spare;
        // Assigned once now, so that its lists already have their room when it is used.
        c->type().assign(*made, *c);
        spare->add_owned(std::move(made));
    }
    for (const GameObject* child : from.children_) {
        GameObject* made = build_spare(*child);
        spare->link_child(*made);
    }
    return spare;
}

GameObject* World::take_recycled(GameObject& original) {
    // Only the root of a template keeps copies; for anything else the caller builds a new tree.
    if (!original.template_ || original.parent_)
        return nullptr;
    while (!original.recycled_.empty()) {
        GameObject* tree = original.recycled_.back();
        original.recycled_.pop_back();
        // The template may have changed since the tree was kept. If it gained a component, say,
        // older trees no longer match; they are deleted one after another until one fits or the
        // list is empty.
        if (same_shape(original, *tree))
            return tree;
        delete_kept_tree(tree);
    }
    return nullptr;
}

namespace {
// The template's components come first on each object of a copy; game code may have
// added more after them, which must be of types that copy by assignment.
bool recyclable(const GameObject& original, const GameObject& copy) {
    const auto& oc = original.components();
    const auto& cc = copy.components();
    if (cc.size() < oc.size() || original.child_count() != copy.child_count())
        return false;
    // With template components A, B a copy holding A, B, C passes if C can assign, while A, C
    // fails at the second place. Child counts must be equal, because extra children are not
    // stripped.
    for (size_t i = 0; i < cc.size(); ++i) {
        if (!cc[i]->type().can_assign() || cc[i]->type().is_abstract())
            return false;
        if (i < oc.size() && &oc[i]->type() != &cc[i]->type())
            return false;
    }
    for (size_t i = 0; i < copy.child_count(); ++i)
        if (!recyclable(*original.child(i), *copy.child(i)))
            return false;
    return true;
}
}  // namespace

bool World::recycle_tree(GameObject& root, const std::vector<GameObject*>& tree) {
    auto* original = static_cast<GameObject*>(entities_.resolve(root.copied_from_));
    // The template may be gone, or be on its way out in the same destroy_trees call, where it is
    // already marked destroyed. The copy is then freed as usual; nothing has been changed before
    // this return.
    if (!original || !original->template_ || original->destroyed_ || !recyclable(*original, root))
        return false;
    // The same order as freeing, so that the handles handed out next are the same too.
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        GameObject& object = **it;
        for (auto& c : object.components_) {
            if (c->on_)
                unregister_hooks(*c);
            entities_.remove(*c);
        }
        entities_.remove(object);
        // The tree owns its objects from here on, through the template's list.
        (void)release_owned(object).release();
    }
    // What game code added goes to the pools of its types; the tree keeps the template's.
    auto strip = [&](auto& self, const GameObject& from, GameObject& copy) -> void {
        while (copy.components_.size() > from.components_.size()) {
            std::unique_ptr<Component> extra = copy.take_last_owned();
            ComponentPool& pool = component_pools_[&extra->type()];
            // The first component of a type to arrive also makes an untouched sample of that type.
            // new_component assigns from it, so a reused component carries nothing over from its
            // earlier life.
            if (!pool.pristine) {
                pool.pristine = extra->type().create();
                pool.kept.reserve(64);
            }
            pool.kept.push_back(std::move(extra));
        }
        for (size_t i = 0; i < copy.children_.size(); ++i)
            self(self, *from.children_[i], *copy.children_[i]);
    };
    strip(strip, *original, root);
    // Runs last, when the tree has the template's shape again; from now on take_recycled may hand
    // it out.
    original->recycled_.push_back(&root);
    return true;
}

std::unique_ptr<Component> World::new_component(const TypeInfo& type) {
    auto pool = component_pools_.find(&type);
    if (pool == component_pools_.end() || pool->second.kept.empty())
        return type.create();
    std::unique_ptr<Component> c = std::move(pool->second.kept.back());
    pool->second.kept.pop_back();
    // A pooled component is brought back to the state of a new one in three parts: lifecycle
    // flags, enabled flag and, by assignment, its own fields. recyclable let only assignable types
    // into the pool.
    c->reset_lifecycle();
    c->enabled_ = pool->second.pristine->enabled_;
    type.assign(*c, *pool->second.pristine);
    return c;
}

// Kept trees are not in owned_, so they must be deleted together with their template or nothing
// would free them. For other objects the list is empty.
void World::delete_recycled(GameObject& template_root) {
    for (GameObject* tree : template_root.recycled_)
        delete_kept_tree(tree);
    template_root.recycled_.clear();
}

GameObject& World::instantiate(const GameObject& original, Vec3 position, Quat rotation,
                               GameObject* parent) {
    // Copy the tree unborn, then point the references inside it at the copies, then
    // start the copy's lifecycle. A template's destroyed copies come back through here:
    // registered anew, their state copied from the template again, their hooks run as
    // for any new object.
    auto& source = const_cast<GameObject&>(original);
    // Cleared here and not in copy_tree, which appends to both lists as it recurses. They are done
    // with before bring_to_life runs the first hook, so an awake that instantiates something may
    // refill them.
    copy_handles_.clear();
    copy_components_.clear();
    GameObject& copy = copy_tree(original, nullptr, take_recycled(source));
    // This mark is what makes destroy_trees try to recycle the copy later. Copies of ordinary
    // objects or of a template's child are simply freed.
    if (source.template_ && !source.parent_)
        copy.copied_from_ = source.handle();
    const HandleRemap remap{&copy_handles_, &entities_};
    ConvertContext cx{&entities_, true};
    for (auto [from, to] : copy_components_) {
        const bool assigned = from->type().can_assign();
        for (const FieldInfo* field : from->type().all_fields()) {
            // An assigned component already has its values and only needs its references
            // redirected. If a field still names original object 12 and the copy of 12 has handle
            // 40, it becomes 40. Other components get each field read, redirected and written in
            // turn.
            if (assigned) {
                if (field->remap)
                    field->remap(to, remap);
                continue;
            }
            Value value = field->get(from);
            HandleWalk<Value>::remap(value, remap);
            [[maybe_unused]] std::string error = field->set(to, value, cx);
            assert(error.empty() && "copying a field into the same type cannot fail");
        }
    }
    // Parent and pose are settled before bring_to_life, so awake already sees the copy in its
    // final place. The pose comes after the parent so that it is applied under the final one.
    if (parent)
        copy.set_parent(parent, false);
    copy.set_position(position);
    copy.set_rotation(rotation);
    bring_to_life(copy);
    return copy;
}

GameObject& World::instantiate(const GameObject& original) {
    return instantiate(original, original.position(), original.rotation());
}

// ---- Lifecycle ---------------------------------------------------------------------------

void World::refresh(Component& c) {
    // Brings one component in line with its object: awake once in its life, then on_enable or
    // on_disable when the wanted state differs from on_. Each flag is set before its hook is
    // called, so a hook that leads back here finds that step done and does not repeat it.
    GameObject& o = *c.object_;
    if (!o.born_ || o.template_)
        return;
    if (o.active_in_hierarchy_ && !c.awoken_ && !c.destroying_) {
        c.awoken_ = true;
        c.awake();
    }
    // Worked out after awake, which may have changed the flags. A component that disables itself
    // in awake gets no on_enable and no place in the hook lists.
    bool want = c.enabled_ && c.awoken_ && o.active_in_hierarchy_ && !c.destroying_;
    if (want && !c.on_) {
        c.on_ = true;
        layout_changed(o);
        register_hooks(c);
        // Switching off and on again before the first start must not queue the component twice;
        // run_starts clears the pending flag.
        if (!c.started_ && !c.start_pending_) {
            c.start_pending_ = true;
            pending_starts_.push_back(c.handle());
        }
        c.on_enable();
    } else if (!want && c.on_) {
        c.on_ = false;
        layout_changed(o);
        // Taken out of the lists before on_disable, so a pass in progress will not call it again.
        unregister_hooks(c);
        c.on_disable();
    }
}

void World::update_activation(GameObject& object) {
    bool parent_active = object.parent_ ? object.parent_->active_in_hierarchy_ : true;
    bool now_active = object.born_ && !object.template_ && !object.destroyed_ &&
                      object.active_self_ && parent_active;
    // An unchanged flag means that nothing below changes either, so the whole call can stop.
    if (now_active == object.active_in_hierarchy_)
        return;

    // Settle the whole subtree's flags first, then run hooks: parents first on the way
    // in, children first on the way out. Hooks may change activation again; refresh
    // reads the current flags, so a later step sees what an earlier hook did.
    // The order list comes from a per-depth scratch buffer (hooks may switch objects
    // again, nesting this call), so that switching objects allocates nothing once warm.
    if (activation_depth_ == activation_scratch_.size())
        activation_scratch_.emplace_back();
    std::vector<Handle>& order = activation_scratch_[activation_depth_++];
    order.clear();
    auto settle = [&](auto& self, GameObject& o, bool parent_on) -> void {
        bool on = o.born_ && !o.template_ && !o.destroyed_ && o.active_self_ && parent_on;
        // A child switched off by its own active_self_ keeps its flag, and its branch is left out
        // of the order.
        if (on == o.active_in_hierarchy_)
            return;
        o.active_in_hierarchy_ = on;
        order.push_back(o.handle());
        for (size_t i = 0; i < o.children_.size(); ++i)
            self(self, *o.children_[i], on);
    };
    settle(settle, object, parent_active);
    layout_changed(object);

    // For A with children B and C the order is A, B, C when switching on and C, B, A when
    // switching off.
    if (!now_active)
        std::reverse(order.begin(), order.end());
    // A deque keeps `order` in place while nested calls add deeper buffers.
    for (Handle h : order) {
        // An earlier hook in this loop may have destroyed the object, which a handle shows and a
        // pointer would not.
        auto* o = static_cast<GameObject*>(entities_.resolve(h));
        if (!o)
            continue;
        // Routines end when the object goes inactive. Disabling just the component does not stop
        // them, as refresh leaves them alone.
        if (!o->active_in_hierarchy_)
            for (auto& c : o->components_)
                c->stop_routines();
        // Walked by index with the size read each time, because awake may attach more components
        // and move the array.
        for (size_t i = 0; i < o->components_.size(); ++i)
            refresh(*o->components_[i]);
    }
    --activation_depth_;
}

void World::register_hooks(Component& c) {
    const TypeInfo& type = c.type();
    for (int slot = 0; slot < Component::kListCount; ++slot) {
        if (!type.has_hook(Hook(hook_for_slot(slot))))
            continue;
        HookList& list = lists_[slot];
        c.list_index_[size_t(slot)] = int32_t(list.items.size());
        list.items.push_back(&c);
        // A component that has started before is ready at once; a new one is skipped by the passes
        // until run_starts sets its flag.
        list.ready.push_back(c.started_ ? 1 : 0);
        // Only frame slots have runners, parallel to items. The pause and focus lists leave theirs
        // empty, which compact checks for.
        if (slot < kFrameHookCount)
            list.runners.push_back(frame_runner_for(c, FrameHook(slot)));
    }
}

void World::unregister_hooks(Component& c) {
    for (int slot = 0; slot < Component::kListCount; ++slot) {
        int32_t index = c.list_index_[size_t(slot)];
        if (index < 0)
            continue;
        HookList& list = lists_[slot];
        // The hole keeps its place so that indices held by a running pass and by other components
        // stay valid.
        list.items[size_t(index)] = nullptr;
        list.ready[size_t(index)] = 0;
        c.list_index_[size_t(slot)] = -1;
        list.dirty = true;
        // Compacting at every removal would cost the square of the list's length when a
        // whole scene goes; the passes skip the holes meanwhile.
        ++list.holes;
        // Outside a pass the list is compacted once more than half of it is holes: with 10
        // entries, 5 holes stay and the sixth triggers it. During a pass this is left to the end
        // of the pass.
        if (list.iterating == 0 && list.holes * 2 > list.items.size())
            compact(list, slot);
    }
}

void World::compact(HookList& list, int slot) {
    // Moves the survivors forward in their order and updates the index each component holds: A,
    // hole, B becomes A, B and B's index goes from 2 to 1. Must not run during a pass, whose
    // position and count would no longer fit.
    size_t out = 0;
    for (size_t i = 0; i < list.items.size(); ++i) {
        Component* c = list.items[i];
        if (!c)
            continue;
        c->list_index_[size_t(slot)] = int32_t(out);
        list.ready[out] = list.ready[i];
        if (!list.runners.empty())
            list.runners[out] = list.runners[i];
        list.items[out++] = c;
    }
    list.items.resize(out);
    list.ready.resize(out);
    if (!list.runners.empty())
        list.runners.resize(out);
    list.dirty = false;
    list.holes = 0;
}

template <class F>
void World::for_each_started(int slot, F&& fn) {
    HookList& list = lists_[slot];
    ++list.iterating;
    // Components enabled during the pass wait for the next frame; removed ones are nulled.
    const size_t count = list.items.size();
    for (size_t i = 0; i < count; ++i)
        if (list.ready[i])
            fn(*list.items[i]);
    // A count and not a flag, since a hook may start another pass over the same list. Only the
    // outermost one compacts.
    if (--list.iterating == 0 && list.dirty)
        compact(list, slot);
}

void World::run_starts() {
    // Starts queued by the hooks below collect in pending_starts_ for the next call, while this
    // list stays fixed.
    starting_.swap(pending_starts_);
    for (Handle h : starting_) {
        auto* c = static_cast<Component*>(entities_.resolve(h));
        if (!c)
            continue;
        // Cleared even when the component is off by now. It has not started, so the next enable
        // queues it again.
        c->start_pending_ = false;
        if (c->on_ && !c->started_) {
            c->started_ = true;
            // Made ready before start is called, because start may disable or destroy the
            // component, and c must not be touched afterwards.
            for (int slot = 0; slot < Component::kListCount; ++slot)
                if (int32_t index = c->list_index_[size_t(slot)]; index >= 0)
                    lists_[slot].ready[size_t(index)] = 1;
            c->start();
        }
    }
    starting_.clear();
}

void World::run_frame_hook(int slot) {
    HookList& list = lists_[slot];
    ++list.iterating;
    // As in for_each_started: what is added during the pass waits for the next frame.
    const size_t count = list.items.size();
    // The pass points to the vectors and not to their contents, as hooks may enable components and
    // make the vectors grow.
    const HookPass pass{&list.items, &list.ready};
    for (size_t begin = 0; begin < count;) {
        const HookRunner run = list.runners[begin];
        size_t end = begin + 1;
        // Neighbours with the same runner share one call: runners P, P, Q, P give the ranges 0-2,
        // 2-3 and 3-4, ends excluded. Holes keep their runner, so they do not split a range.
        while (end < count && list.runners[end] == run)
            ++end;
        run(pass, begin, end);
        begin = end;
    }
    if (--list.iterating == 0 && list.dirty)
        compact(list, slot);
}

void World::run_fixed_update() {
    run_frame_hook(kFixedUpdate);
}
void World::run_update() {
    run_frame_hook(kUpdate);
}
void World::run_late_update() {
    run_frame_hook(kLateUpdate);
}
void World::broadcast_application_pause(bool paused) {
    for_each_started(kAppPause, [paused](Component& c) { c.on_application_pause(paused); });
}
void World::broadcast_application_focus(bool focused) {
    for_each_started(kAppFocus, [focused](Component& c) { c.on_application_focus(focused); });
}

void World::dispatch_collision(GameObject& object, const Contact& contact) {
    Handle h = object.handle();
    for (size_t i = 0; i < object.components_.size(); ++i) {
        if (!entities_.resolve(h))
            return;
        Component& c = *object.components_[i];
        // Tests on_ and not the ready flag, so contacts reach an enabled component even before its
        // start has run.
        if (c.on_)
            c.on_collision_enter(contact);
    }
}

void World::dispatch_trigger(GameObject& object, const Contact& contact) {
    Handle h = object.handle();
    for (size_t i = 0; i < object.components_.size(); ++i) {
        if (!entities_.resolve(h))
            return;
        Component& c = *object.components_[i];
        if (c.on_)
            c.on_trigger_enter(contact);
    }
}

// ---- Destroying --------------------------------------------------------------------------

void World::destroy(GameObject& object) {
    if (object.destroy_queued_ || object.destroyed_)
        return;
    // Until the end of the frame the object stays alive and active; the flag only keeps it from
    // being queued twice.
    object.destroy_queued_ = true;
    destroy_queue_.push_back(object.handle());
}

void World::destroy(Component& component) {
    // The flag is set when destruction actually runs, so two requests in one frame queue the
    // component twice. The second handle no longer resolves by then and is skipped.
    if (component.destroying_)
        return;
    destroy_components_queue_.push_back(component.handle());
}

void World::run_end_of_frame_destruction() {
    // Destroy hooks may queue more; those go in the same pass. The lists being worked
    // through are members, swapped with the queues, so that steady frames allocate nothing.
    while (!destroy_queue_.empty() || !destroy_components_queue_.empty()) {
        // Clearing before the swap leaves the queue empty but with its room kept, ready for what
        // the hooks below add.
        destroying_components_now_.clear();
        destroying_components_now_.swap(destroy_components_queue_);
        for (Handle h : destroying_components_now_)
            if (auto* c = static_cast<Component*>(entities_.resolve(h)))
                destroy_component_now(*c);
        destroying_now_.clear();
        destroying_now_.swap(destroy_queue_);
        for (Handle h : destroying_now_)
            if (auto* o = static_cast<GameObject*>(entities_.resolve(h)))
                destroy_now(*o);
    }
}

// Does not wait for the end of the frame: the object is freed or recycled on return, and the
// reference must not be used again.
void World::destroy_immediate(GameObject& object) {
    destroy_now(object);
}

void World::destroy_component_now(Component& c) {
    // With this flag set, refresh can only switch the component off and never awakes it. So
    // on_disable comes before on_destroy, and one that never awoke gets neither.
    c.destroying_ = true;
    refresh(c);
    if (c.awoken_)
        c.on_destroy();
    GameObject& o = *c.object_;
    entities_.remove(c);
    o.remove_owned(c);
    layout_changed(o);
}

void World::destroy_now(GameObject& object) {
    const Handle root = object.handle();
    destroy_trees(&root, 1);
}

// All trees pass each phase together, so an on_destroy hook in one tree finds the others disabled
// but not yet freed by this call.
void World::destroy_trees(const Handle* roots, size_t count) {
    // Every object of every tree, each tree parents first; trees[i] is where tree i starts.
    // Hooks below may destroy trees at once, nesting this call: each depth has its lists.
    if (destroy_depth_ == destroy_scratch_.size())
        destroy_scratch_.emplace_back();
    DestroyScratch& scratch = destroy_scratch_[destroy_depth_++];
    std::vector<Handle>& handles = scratch.handles;
    std::vector<size_t>& trees = scratch.trees;
    std::vector<GameObject*>& tree = scratch.tree;
    std::vector<GameObject*>& doomed = scratch.doomed;
    handles.clear();
    trees.clear();
    doomed.clear();
    for (size_t r = 0; r < count; ++r) {
        const Handle h = roots[r];
        auto* root = static_cast<GameObject*>(entities_.resolve(h));
        // A destroy call made by a hook on a tree already being destroyed ends here, so its hooks
        // do not run twice.
        if (!root || root->destroyed_)
            continue;
        trees.push_back(handles.size());
        tree.clear();
        collect_subtree(*root, tree);
        for (GameObject* o : tree)
            handles.push_back(o->handle());
    }
    // The closing entry gives the last tree its end. Trees of 3 and 2 objects give 0, 3, 5, so the
    // second one covers handles 3 and 4 and is walked 4, then 3.
    trees.push_back(handles.size());
    // Calls `fn` tree by tree in the given order, children first within each tree.
    auto children_first = [&](auto&& fn) {
        for (size_t t = 0; t + 1 < trees.size(); ++t)
            for (size_t i = trees[t + 1]; i-- > trees[t];)
                if (auto* o = static_cast<GameObject*>(entities_.resolve(handles[i])))
                    fn(*o);
    };
    // Disable children first, then run the destroy hooks, then free.
    children_first([&](GameObject& o) {
        // Set before any hook of this object runs: with these flags update_activation cannot
        // switch it on again, and refresh below turns its components off.
        o.destroyed_ = true;
        o.active_in_hierarchy_ = false;
        layout_changed(o);
        for (size_t i = 0; i < o.components_.size(); ++i) {
            Component& c = *o.components_[i];
            c.destroying_ = true;
            c.stop_routines();
            refresh(c);
        }
    });
    children_first([&](GameObject& o) {
        // Components that never awoke, such as those of templates and unborn trees, go without
        // on_destroy.
        for (size_t i = 0; i < o.components_.size(); ++i)
            if (o.components_[i]->awoken_)
                o.components_[i]->on_destroy();
    });
    // The roots are resolved again, since the hooks above may have freed some of them.
    for (size_t t = 0; t + 1 < trees.size(); ++t)
        if (auto* root = static_cast<GameObject*>(entities_.resolve(handles[trees[t]])))
            doomed.push_back(root);
    // Unlinked before anything is freed, so that no parent or root list is left pointing to a
    // deleted object.
    remove_from_parents_or_roots(doomed);
    // Children may have been moved out of a tree by a hook; free what is still below.
    for (size_t t = 0; t + 1 < trees.size(); ++t) {
        auto* root = static_cast<GameObject*>(entities_.resolve(handles[trees[t]]));
        if (!root)
            continue;
        tree.clear();
        collect_subtree(*root, tree);
        // On success the template owns the tree, so it must not be freed here as well.
        if (!root->copied_from_.is_null() && recycle_tree(*root, tree))
            continue;
        // The list has parents first, so going backwards frees children before their parent.
        for (auto it = tree.rbegin(); it != tree.rend(); ++it)
            free_object(**it);
    }
    --destroy_depth_;
}

void World::remove_from_parents_or_roots(const std::vector<GameObject*>& objects) {
    if (objects.size() == 1) {
        remove_from_parent_or_roots(*objects.front());
        return;
    }
    // Erasing one by one from the front of a long list costs the square of its length.
    std::unordered_set<const GameObject*> top_level;
    for (GameObject* object : objects) {
        if (object->parent_)
            remove_from_parent_or_roots(*object);
        else
            top_level.insert(object);
    }
    // One pass over each list keeps the order of what stays. Taking 1000 roots singly from the
    // front would shift 999 + 998 + ... = 499500 pointers.
    auto leaving = [&](const GameObject* o) { return top_level.count(o) > 0; };
    roots_.erase(std::remove_if(roots_.begin(), roots_.end(), leaving), roots_.end());
    templates_.erase(std::remove_if(templates_.begin(), templates_.end(), leaving),
                     templates_.end());
}

// Objects usually go in the reverse of the order they came, so the search starts at the back.
template <class List>
static void erase_last(List& list, const GameObject* object) {
    auto it = std::find(list.rbegin(), list.rend(), object);
    // The base of a reverse iterator lies one past its element. In A, B, C with B found, it.base()
    // is C, and stepping on once first gives B.
    if (it != list.rend())
        list.erase(std::next(it).base());
}

// Leaves the object in neither a child list nor a root list; owned_ still holds it until it is
// freed or recycled.
void World::remove_from_parent_or_roots(GameObject& object) {
    if (object.parent_) {
        layout_changed(*object.parent_);
        erase_last(object.parent_->children_, &object);
        object.parent_ = nullptr;
        object.pose_changed();
        layout_changed(object);
    } else if (object.template_) {
        erase_last(templates_, &object);
    } else {
        erase_last(roots_, &object);
    }
}

std::unique_ptr<GameObject> World::release_owned(GameObject& object) {
    size_t index = object.owned_index_;
    std::unique_ptr<GameObject> out = std::move(owned_[index]);
    // The last entry fills the gap and learns its new index: releasing A from A, B, C leaves C, B.
    // If the object is itself last, its slot is already empty and must not be followed.
    if (index + 1 != owned_.size()) {
        owned_[index] = std::move(owned_.back());
        owned_[index]->owned_index_ = index;
    }
    owned_.pop_back();
    return out;
}

void World::free_object(GameObject& object) {
    // Hook lists and registry hold plain references to the components, so these entries go before
    // the components do.
    for (auto& c : object.components_) {
        if (c->on_)
            unregister_hooks(*c);
        entities_.remove(*c);
    }
    object.components_.clear();
    entities_.remove(object);
    delete_recycled(object);
    // Dropping the returned pointer deletes the object, so this has to be the last step.
    release_owned(object);
}

// ---- Scenes ------------------------------------------------------------------------------

void World::keep_across_scene_loads(GameObject& object) {
    // The mark goes to the root because unload_scene checks only roots; asking to keep a child
    // therefore keeps its whole tree.
    object.root().scene_id_ = 0;
}

uint32_t World::begin_scene() {
    active_scene_id_ = next_scene_id_++;
    return active_scene_id_;
}

void World::unload_scene(uint32_t scene_id) {
    // Gathered as handles first, since destroying changes both lists while they would be walked.
    std::vector<Handle> doomed;
    for (GameObject* root : roots_)
        if (root->scene_id_ == scene_id)
            doomed.push_back(root->handle());
    for (GameObject* root : templates_)
        if (root->scene_id_ == scene_id)
            doomed.push_back(root->handle());
    destroy_trees(doomed.data(), doomed.size());
}

void World::unload_everything() {
    // Taken from the back one at a time, so roots added by destroy hooks are caught too. Templates
    // go last: copies recycled in the first loop are deleted along with them.
    while (!roots_.empty())
        destroy_now(*roots_.back());
    while (!templates_.empty())
        destroy_now(*templates_.back());
}

// ---- Finding -----------------------------------------------------------------------------

GameObject* World::find_path(std::string_view path) const {
    if (path.empty() || path.front() != '/')
        return nullptr;
    path.remove_prefix(1);
    size_t slash = path.find('/');
    // For "/ship/door/lamp" this is "ship", and "door/lamp" is then looked up below that root.
    std::string_view first = path.substr(0, slash);
    for (GameObject* root : roots_) {
        if (root->name_ != first)
            continue;
        if (slash == std::string_view::npos)
            return root;
        // Several roots may share a name, so a miss below one goes on to the next.
        if (GameObject* found = root->find(path.substr(slash + 1)))
            return found;
    }
    return nullptr;
}

// Results come root by root in the order of roots_; templates are not in that list and are left
// out.
std::vector<Component*> World::find_components(const TypeInfo& type, bool include_inactive) const {
    std::vector<Component*> out;
    for (GameObject* root : roots_) {
        std::vector<Component*> found;
        root->collect_components(type, include_inactive, found);
        out.insert(out.end(), found.begin(), found.end());
    }
    return out;
}

int World::layer_index(std::string_view name) const {
    auto it = std::find(layers_.begin(), layers_.end(), name);
    return it == layers_.end() ? -1 : int(it - layers_.begin());
}

int World::add_layer(std::string_view name) {
    // A known name gets its old index even when the table is full; with 32 layers present a new
    // name gets -1.
    int index = layer_index(name);
    if (index >= 0)
        return index;
    if (layers_.size() >= 32)
        return -1;
    layers_.emplace_back(name);
    return int(layers_.size() - 1);
}

}  // namespace vexo
