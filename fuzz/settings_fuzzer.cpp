// The build settings file, as `vexo run --settings FILE` and play read it.

#include <cstddef>
#include <cstdint>

#include "app/settings_file.h"
#include "platform/engine/settings.h"
#include "scratch_folder.h"

using namespace vexo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Settings settings;
    load_settings(fuzz::write_scratch_file("settings.json", fuzz::as_text(data, size)), settings);
    return 0;
}
