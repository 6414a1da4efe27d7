// The build list (build.json) as every command that loads scenes reads it.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/scene_data/scene_directory.h"
#include "scratch_folder.h"

using namespace vexo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::write_scratch_file("build.json", fuzz::as_text(data, size));
    std::string error;
    read_build_list(fuzz::scratch_folder().string(), error);
    return 0;
}
