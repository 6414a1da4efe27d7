// A scene file as `vexo run --scenes DIR` plays it: loaded into a full game host and run
// for a few frames, so the behaviours' start-up and first updates see the fuzzed values.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "app/host.h"
#include "platform/engine/engine.h"
#include "scratch_folder.h"

using namespace vexo;

namespace {

constexpr int kFrames = 30;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::write_scratch_file("build.json", R"({"scenes": ["Fuzzed"]})");
    fuzz::write_scratch_file("Fuzzed.json", fuzz::as_text(data, size));
    HostOptions options;
    options.scenes_dir = fuzz::scratch_folder().string();
    options.settings_path.clear();
    options.log_to_stdout = false;
    std::string error;
    std::unique_ptr<Host> host = Host::create(options, error);
    if (!host)
        return 0;
    Engine& engine = host->engine();
    if (!engine.scenes().load_now("Fuzzed").empty())
        return 0;
    for (int frame = 0; frame < kFrames && !engine.device().quit_requested(); ++frame)
        engine.step_frame();
    return 0;
}
