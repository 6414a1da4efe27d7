// A scene file as `vexo check-scenes` reads it: parsed, checked and built in a scratch
// engine, never brought to life. Every fault must be a message, never a crash.

#include <cstddef>
#include <cstdint>

#include "app/game_types.h"
#include "platform/scene_data/scene_directory.h"
#include "scratch_folder.h"

using namespace vexo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered = (register_all_types(), true);
    (void)registered;
    fuzz::write_scratch_file("build.json", R"({"scenes": ["Fuzzed"]})");
    fuzz::write_scratch_file("Fuzzed.json", fuzz::as_text(data, size));
    check_scene_directory(fuzz::scratch_folder().string());
    return 0;
}
