#include "app/play_command.h"

#include <fmt/format.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <random>
#include <thread>

#include "app/host.h"
#include "platform/engine/engine.h"
#include "platform/engine/key_value_store.h"
#include "platform/engine/save_path.h"

namespace vexo {

namespace {
volatile std::sig_atomic_t interrupted = 0;
void on_interrupt(int) { interrupted = 1; }

std::string status_line(Engine& engine) {
    return fmt::format("Vexo | scene {} | {:.1f} s | frame {}", engine.scenes().active_scene_name(),
                       engine.clock().time(), engine.clock().frame_count());
}
}  // namespace

int play_command(const PlayOptions& options) {
    HostOptions host_options;
    host_options.scenes_dir = options.scenes_dir;
    host_options.settings_path = options.settings_path;
    host_options.save_path = options.save.empty() ? default_save_path() : options.save;
    // The wall clock only seeds a casual run; everything after is deterministic.
    host_options.seed = options.seed != 0 ? options.seed : std::random_device{}();
    host_options.log_path = options.log_path;
    host_options.log_to_stdout = false;
    std::string error;
    auto host = Host::create(host_options, error);
    if (!host) {
        fmt::print(stderr, "vexo: {}\n", error);
        return 1;
    }
    Engine& engine = host->engine();
    if (engine.scenes().build_list().empty()) {
        fmt::print(stderr, "vexo: the build list in {} names no scenes\n", options.scenes_dir);
        return 1;
    }
    error = engine.scenes().load_now(engine.scenes().build_list().front());
    if (!error.empty()) {
        fmt::print(stderr, "vexo: {}\n", error);
        return 1;
    }

    std::signal(SIGINT, on_interrupt);
    std::signal(SIGTERM, on_interrupt);
    const bool tty = isatty(STDOUT_FILENO) != 0;
    const auto frame = std::chrono::duration<double>(engine.frame_time());
    auto next_frame = std::chrono::steady_clock::now();
    uint64_t last_status_frame = 0;
    while (!interrupted && !engine.device().quit_requested() &&
           (options.seconds < 0 || engine.clock().unscaled_time() < options.seconds)) {
        engine.step_frame();
        uint64_t f = engine.clock().frame_count();
        if (f - last_status_frame >= (tty ? 15u : 60u)) {
            last_status_frame = f;
            if (tty)
                fmt::print("\r{:<78}", status_line(engine));
            else
                fmt::print("{}\n", status_line(engine));
            std::fflush(stdout);
        }
        if (!options.fast) {
            next_frame += std::chrono::duration_cast<std::chrono::steady_clock::duration>(frame);
            std::this_thread::sleep_until(next_frame);
        }
    }
    if (tty) fmt::print("\n");
    fmt::print("{}\n", status_line(engine));
    engine.store().flush();
    return 0;
}

}  // namespace vexo
