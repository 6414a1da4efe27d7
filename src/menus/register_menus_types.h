#pragma once

namespace vexo {

// Adds the menu subsystem's component types to the registry (idempotent).
void register_menus_types();

}  // namespace vexo
