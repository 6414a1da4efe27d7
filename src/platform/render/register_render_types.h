#pragma once

namespace vexo {

// Adds every render and audio component type to TypeRegistry::global(). Safe to call
// more than once.
void register_render_types();

}  // namespace vexo
