#pragma once

namespace vexo {

// Adds every UI component type to TypeRegistry::global(). Safe to call more than once.
void register_ui_types();

}  // namespace vexo
