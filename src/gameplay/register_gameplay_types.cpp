/*
 * Adds Game_Manager to the global type registry.
 */
#include "gameplay/register_gameplay_types.h"

#include "gameplay/game_manager.h"

namespace vexo {

void register_gameplay_types() {
    TypeRegistry::global().add<Game_Manager>();
}

}  // namespace vexo
