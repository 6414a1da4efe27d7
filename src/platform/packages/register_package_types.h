#pragma once

namespace vexo {

// Adds the ready-made packages' component types to the registry (idempotent).
void register_package_types();

}  // namespace vexo
