#pragma once

namespace vexo {

// Registers every component type of the engine and the game, so that scene files and
// scenario scripts can name them. Idempotent.
void register_all_types();

}  // namespace vexo
