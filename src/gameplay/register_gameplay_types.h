#pragma once

namespace vexo {

// Adds the gameplay subsystem's component types to the registry (idempotent).
void register_gameplay_types();

}  // namespace vexo
