#pragma once

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/layer_matrix.h"

namespace vexo {

class Engine;

// Owns every scene object and runs their components' lifecycle: creation, enabling,
// first frame, per-frame hooks, disabling and destruction.
class World {
  public:
    explicit World(Engine& engine);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // ---- Creating objects ----
    // A live object: its components' hooks run as they are added.
    GameObject& create_object(std::string name, GameObject* parent = nullptr);
    // An object whose hooks wait for bring_to_life: loaders fill every field first.
    GameObject& create_unborn(std::string name, GameObject* parent = nullptr);
    // Starts the lifecycle of an unborn tree: creation and enable steps, parents first.
    void bring_to_life(GameObject& root);
    // Turns an unborn root into a template: kept out of the scene, only ever copied.
    void make_template(GameObject& root);
    // A live copy of `original` and its children at a pose, with references inside the
    // copied tree pointing at the copies.
    GameObject& instantiate(const GameObject& original, Vec3 position, Quat rotation,
                            GameObject* parent = nullptr);
    GameObject& instantiate(const GameObject& original);

    // ---- Destroying ----
    // At the end of the frame (disable, then destroy hooks; children first).
    void destroy(GameObject& object);
    void destroy(Component& component);
    // At once; for unloading and for discarding trees that never came to life.
    void destroy_immediate(GameObject& object);
    void run_end_of_frame_destruction();

    // ---- Scenes ----
    void keep_across_scene_loads(GameObject& object);
    uint32_t active_scene_id() const { return active_scene_id_; }
    uint32_t begin_scene();  // new objects go into a fresh scene from now on
    void set_active_scene_id(uint32_t id) { active_scene_id_ = id; }
    void unload_scene(uint32_t scene_id);
    void unload_everything();

    // ---- Finding ----
    const std::vector<GameObject*>& roots() const { return roots_; }
    const std::vector<GameObject*>& templates() const { return templates_; }
    GameObject* find_path(std::string_view path) const;  // "/Root/Child"
    std::vector<Component*> find_components(const TypeInfo& type, bool include_inactive) const;
    template <class T>
    T* find_object_of_type(bool include_inactive = false) const {
        auto found = find_components(T::static_type(), include_inactive);
        return found.empty() ? nullptr : static_cast<T*>(found.front());
    }

    // ---- Physics layers by name ----
    int layer_index(std::string_view name) const;  // -1 when unknown
    int add_layer(std::string_view name);          // existing index, or a new one (<32)
    const std::vector<std::string>& layer_names() const { return layers_; }
    // Which layers collide: the loaded scene's pairs, all on for a scene that lists none.
    LayerMatrix& layer_collisions() { return layer_collisions_; }
    const LayerMatrix& layer_collisions() const { return layer_collisions_; }
    // Moves on whenever an object's layer changes, so that what keeps colliders by layer
    // knows to look at them again.
    uint64_t layer_changes() const { return layer_changes_; }
    void note_layer_change() { ++layer_changes_; }

    // ---- Frame phases (called by the engine's frame loop) ----
    void run_starts();
    void run_fixed_update();
    void run_update();
    void run_late_update();
    void broadcast_application_pause(bool paused);
    void broadcast_application_focus(bool focused);
    void dispatch_collision(GameObject& object, const Contact& contact);
    void dispatch_trigger(GameObject& object, const Contact& contact);

    // ---- Called by GameObject and Component ----
    void refresh(Component& component);
    void update_activation(GameObject& object);
    // The tree that `object` is in looks different now (see GameObject::layout_stamp).
    void layout_changed(GameObject& object) { object.root().layout_stamp_ = ++layout_clock_; }
    Component& attach(GameObject& object, std::unique_ptr<Component> component);
    // A new component of `type`, taken from the kept ones when there are any; null for
    // an abstract type.
    std::unique_ptr<Component> new_component(const TypeInfo& type);

    size_t object_count() const { return owned_.size(); }

  private:
    friend class GameObject;
    // The per-frame hooks come first, in the order of FrameHook.
    enum ListSlot {
        kUpdate = kFrameUpdate,
        kFixedUpdate = kFrameFixedUpdate,
        kLateUpdate = kFrameLateUpdate,
        kAppPause = kFrameHookCount,
        kAppFocus
    };
    struct HookList {
        std::vector<Component*> items;
        // One per item: set while the item is there and has started. The passes read this
        // instead of the component, so that walking the list costs no extra cache miss.
        std::vector<uint8_t> ready;
        // One per item, for the per-frame lists: the runner of its hook (see HookPass).
        // Neighbours with the same runner are run by one call.
        std::vector<HookRunner> runners;
        int iterating = 0;
        bool dirty = false;
        size_t holes = 0;  // removed items not compacted away yet
    };
    GameObject& new_object(std::string name, GameObject* parent, bool born);
    // Puts a kept object back into the world as a new, unborn one: registered afresh,
    // under `parent` (whose child list already holds it) or among the roots.
    void revive_object(GameObject& object, GameObject* parent);
    GameObject& copy_tree(const GameObject& from, GameObject* to_parent, GameObject* reuse);
    // A destroyed copy of `original` to reuse, or null; kept trees of another shape than
    // the template's now are freed.
    GameObject* take_recycled(GameObject& original);
    // Takes a destroyed copy out of the world whole, for its template's next copy; false
    // when it cannot be kept (no live template, or a type without copy assignment).
    bool recycle_tree(GameObject& root, const std::vector<GameObject*>& tree);
    // Takes the object out of owned_; the caller decides what becomes of it.
    std::unique_ptr<GameObject> release_owned(GameObject& object);
    static void delete_recycled(GameObject& template_root);
    // A tree of `from`'s shape outside the world, for its free list.
    GameObject* build_spare(const GameObject& from);
    static constexpr int kSpareCopies = 4;
    void register_hooks(Component& c);
    void unregister_hooks(Component& c);
    void compact(HookList& list, int slot);
    template <class F>
    void for_each_started(int slot, F&& fn);
    void run_frame_hook(int slot);
    static void collect_subtree(GameObject& root, std::vector<GameObject*>& out);
    void destroy_now(GameObject& object);
    // Destroys the trees below `roots` together: one pass over the root list for all.
    void destroy_trees(const Handle* roots, size_t count);
    void remove_from_parents_or_roots(const std::vector<GameObject*>& objects);
    void destroy_component_now(Component& component);
    void remove_from_parent_or_roots(GameObject& object);
    void free_object(GameObject& object);

    Engine& engine_;
    EntityTable& entities_;
    std::vector<std::unique_ptr<GameObject>> owned_;
    std::vector<GameObject*> roots_;
    std::vector<GameObject*> templates_;
    HookList lists_[Component::kListCount];
    std::vector<Handle> pending_starts_;
    std::vector<Handle> starting_;
    std::vector<Handle> destroy_queue_;
    std::vector<Handle> destroy_components_queue_;
    std::vector<Handle> destroying_now_;  // the queue being worked through
    std::vector<Handle> destroying_components_now_;
    // destroy_trees' lists, one set per nesting depth (destroy hooks may destroy at once).
    struct DestroyScratch {
        std::vector<Handle> handles;
        std::vector<size_t> trees;
        std::vector<GameObject*> tree;
        std::vector<GameObject*> doomed;
    };
    std::deque<DestroyScratch> destroy_scratch_;
    size_t destroy_depth_ = 0;
    // instantiate's lists: original slot -> copy, and the component pairs.
    std::vector<std::pair<uint32_t, Handle>> copy_handles_;
    std::vector<std::pair<const Component*, Component*>> copy_components_;
    std::vector<GameObject*> subtree_scratch_;
    // Components that game code added to a copy, kept when the copy went back to its
    // template; a reused one is assigned from `pristine`, a default-made one, so it
    // starts as fresh as a new one.
    struct ComponentPool {
        std::unique_ptr<Component> pristine;
        std::vector<std::unique_ptr<Component>> kept;
    };
    std::unordered_map<const TypeInfo*, ComponentPool> component_pools_;
    std::vector<std::string> layers_{"Default", "Player"};
    LayerMatrix layer_collisions_;
    uint64_t pose_clock_ = 0;    // hands out GameObject pose stamps
    uint64_t layout_clock_ = 0;  // and layout stamps
    uint64_t layer_changes_ = 0;
    uint32_t active_scene_id_ = 1;
    uint32_t next_scene_id_ = 2;
    // update_activation's lists, one per nesting depth (a hook may switch objects too).
    std::deque<std::vector<Handle>> activation_scratch_;
    size_t activation_depth_ = 0;
};

}  // namespace vexo
