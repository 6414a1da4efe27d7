#include "app/cli.h"

#include <fmt/format.h>

namespace vexo {

int run_cli(int, char**) {
    fmt::print("vexo\n");
    return 0;
}

}  // namespace vexo
