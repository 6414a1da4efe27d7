#pragma once

namespace vexo {

// Adds every physics component type to TypeRegistry::global(). Safe to call more than
// once.
void register_physics_types();

}  // namespace vexo
