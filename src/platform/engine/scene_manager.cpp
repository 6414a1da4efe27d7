/*
 * Switches scenes in two steps: load() only records a name from the build list, and
 * apply_pending_load() later hands it to load_now(). That builds the new scene beside the old one,
 * unloads the old one and then brings the new roots to life. load_now() does not consult the build
 * list when called directly.
 */
#include "platform/engine/scene_manager.h"

#include <algorithm>

#include "platform/engine/engine.h"

namespace vexo {

int SceneManager::build_index_of(std::string_view name) const {
    auto it = std::find(build_list_.begin(), build_list_.end(), name);
    return it == build_list_.end() ? -1 : int(it - build_list_.begin());
}

void SceneManager::load(std::string_view name) {
    if (build_index_of(name) < 0) {
        engine_.diagnostics().error("cannot load scene \"" + std::string(name) +
                                    "\": it is not in the build list");
        return;
    }
    pending_ = std::string(name);
}

void SceneManager::load(int build_index) {
    if (build_index < 0 || size_t(build_index) >= build_list_.size()) {
        engine_.diagnostics().error("cannot load scene number " + std::to_string(build_index) +
                                    ": the build list has " + std::to_string(build_list_.size()) +
                                    " scenes");
        return;
    }
    pending_ = build_list_[size_t(build_index)];
}

void SceneManager::apply_pending_load() {
    if (!pending_)
        return;
    // The request is cleared before the load, so that one made by a hook during the load stays
    // pending for the next call.
    std::string name = std::move(*pending_);
    pending_.reset();
    std::string error = load_now(name);
    if (!error.empty())
        engine_.diagnostics().error(error);
}

std::string SceneManager::load_now(const std::string& name) {
    // The new scene's creation and enable hooks are the game's doing, not the player's.
    const GameCodeRunning game(engine_.input());
    if (!source_)
        return "cannot load scene \"" + name + "\": no scene source is set";
    World& world = engine_.world();
    const uint32_t old_scene = world.active_scene_id();
    const uint32_t new_scene = world.begin_scene();
    std::string error = source_->build(engine_, name);
    if (!error.empty()) {
        // Nothing of the new scene came to life; drop it and keep playing the old one.
        world.unload_scene(new_scene);
        world.set_active_scene_id(old_scene);
        return error;
    }
    world.unload_scene(old_scene);
    // Set before the hooks run, so that they already see the new scene's name.
    active_name_ = name;
    // Handles are collected first because hooks may create or destroy objects while the roots come
    // to life; a root destroyed by an earlier one resolves to null and is skipped.
    std::vector<Handle> new_roots;
    for (GameObject* root : world.roots())
        if (root->scene_id() == new_scene)
            new_roots.push_back(root->handle());
    for (Handle h : new_roots)
        if (auto* root = static_cast<GameObject*>(engine_.entities().resolve(h)))
            world.bring_to_life(*root);
    ++loads_completed_;
    return {};
}

}  // namespace vexo
