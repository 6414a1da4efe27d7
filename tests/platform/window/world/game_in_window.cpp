#include "game_in_window.h"

#include "gameplay/saved_keys.h"
#include "platform/engine/key_value_store.h"

namespace vexo::window::testing {

std::unique_ptr<Host> game_in_scene(const std::string& scene, int level, uint64_t seed,
                                    std::string& error) {
    HostOptions options;
    options.log_to_stdout = false;
    options.seed = seed;
    auto host = Host::create(options, error);
    if (!host)
        return nullptr;
    Engine& engine = host->engine();
    keys::Policy.write(engine.store(), 1);
    keys::level_No.write(engine.store(), level);
    error = engine.scenes().load_now(engine.scenes().build_list().front());
    if (error.empty() && scene != engine.scenes().build_list().front())
        error = engine.scenes().load_now(scene);
    return error.empty() ? std::move(host) : nullptr;
}

}  // namespace vexo::window::testing
