#pragma once

#include <string>
#include <string_view>

namespace vexo {

class Engine;

// The live status of a run: scene and game time, and in a level its number (as on the
// level screen), score / required, health, coins and the hero's form.
std::string status_text(Engine& engine);

// `text` as a terminal line rewritten in place: back to the line's start, cut to fit in
// `columns` (the last column stays free, so the cursor never wraps onto a new line), and
// cleared to its end, so that a shorter line leaves nothing of a longer one behind.
std::string status_for_terminal(std::string_view text, int columns);

// The width of the terminal on `fd` in columns; 80 when it cannot be told.
int terminal_columns(int fd);

}  // namespace vexo
