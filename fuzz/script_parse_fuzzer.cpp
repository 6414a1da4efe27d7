// A scenario script, as `vexo run --script FILE` parses it before anything runs.

#include <cstddef>
#include <cstdint>

#include "app/scenario/script.h"
#include "scratch_folder.h"

using namespace vexo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    scenario::Script script;
    scenario::parse_script(fuzz::as_text(data, size), script);
    return 0;
}
