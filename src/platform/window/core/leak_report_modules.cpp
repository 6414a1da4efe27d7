#include "platform/window/core/leak_report_modules.h"

#include <dlfcn.h>
#include <link.h>

namespace vexo::window {

void keep_loaded_modules_for_leak_reports() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            // The program itself and the vDSO have no file name to open.
            if (info->dlpi_name && info->dlpi_name[0] != '\0')
                // RTLD_NOLOAD takes no new reference to hold: RTLD_NODELETE marks the
                // loaded library as never to be unloaded.
                dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

}  // namespace vexo::window
