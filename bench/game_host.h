#pragma once

// The game as `vexo play` runs it, for the benchmarks that measure real scenes.

#include <memory>
#include <string>

#include "app/host.h"
#include "gameplay/saved_keys.h"
#include "platform/engine/engine.h"
#include "platform/engine/key_value_store.h"

namespace vexo::bench {

// A host on the repository's scenes and settings with the start-up scene run and the
// gameplay scene loaded at `level` (past the first level, play starts without the
// intro); null, with `error` set, when that fails.
inline std::unique_ptr<Host> game_host_in_play(int level, uint64_t seed, std::string& error) {
    HostOptions options;
    options.scenes_dir = VEXO_SOURCE_DIR "/scenes";
    options.settings_path = VEXO_SOURCE_DIR "/config/settings.json";
    options.log_to_stdout = false;
    options.seed = seed;
    auto host = Host::create(options, error);
    if (!host)
        return nullptr;
    Engine& engine = host->engine();
    keys::Policy.write(engine.store(), 1);
    keys::level_No.write(engine.store(), level);
    error = engine.scenes().load_now(engine.scenes().build_list().front());
    if (error.empty())
        error = engine.scenes().load_now("GamePlay");
    return error.empty() ? std::move(host) : nullptr;
}

}  // namespace vexo::bench
