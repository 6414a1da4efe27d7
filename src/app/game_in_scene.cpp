/*
 * Creates a host, prepares its save, then loads the start-up scene and the wanted one.
 */
#include "app/game_in_scene.h"

#include "gameplay/saved_keys.h"
#include "platform/engine/engine.h"
#include "platform/engine/key_value_store.h"

namespace vexo {

std::unique_ptr<Host> game_in_scene(const HostOptions& options, const std::string& scene, int level,
                                    std::string& error) {
    auto host = Host::create(options, error);
    if (!host)
        return nullptr;
    Engine& engine = host->engine();
    // Both keys are written before the first load, so scene code finds them in place.
    keys::Policy.write(engine.store(), 1);
    keys::level_No.write(engine.store(), level);
    const std::string& start_up = engine.scenes().build_list().front();
    error = engine.scenes().load_now(start_up);
    // Skipped after a failed load, which keeps the first error.
    if (error.empty() && scene != start_up)
        error = engine.scenes().load_now(scene);
    return error.empty() ? std::move(host) : nullptr;
}

}  // namespace vexo
