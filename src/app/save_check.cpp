/*
 * Turns the fault that check_save_path finds into one line for the user, with the path, the reason
 * and a remedy that fits it.
 */
#include "app/save_check.h"

#include <fmt/format.h>

#include "platform/engine/save_path.h"

namespace vexo {

std::string unusable_save(const std::string& path, bool memory_is_an_option) {
    const SaveCheck check = check_save_path(path);
    // Joined only to the not-writable message; the two folder faults have a remedy of their own.
    const char* or_memory = memory_is_an_option ? ", or --save :memory: to keep nothing" : "";
    switch (check.fault) {
        case SaveFault::None:
            return {};
        case SaveFault::IsFolder:
            // The path is used twice: "saves" gives the suggestion "saves/save.db".
            return fmt::format(
                "{} is a folder, not a save file; give --save a file name, such "
                "as {}/save.db",
                path, path);
        case SaveFault::NoFolder:
            return fmt::format(
                "{}: the folder {} does not exist; create it, or give --save a "
                "file in a folder that exists",
                path, check.detail);
        case SaveFault::NotWritable:
            return fmt::format(
                "{}: the save cannot be written there ({}); give --save a writable place{}", path,
                check.detail, or_memory);
    }
    // Reached only by a value outside the cases above, which is then treated as no fault.
    return {};
}

}  // namespace vexo
