/*
 * Builds the one-line status of a running game and fits it to a terminal row. status_text reads
 * the engine and the current Game_Manager, terminal_columns measures the terminal, and
 * status_for_terminal turns text and width into a line that overwrites the last one.
 */
#include "app/status_line.h"

#include <fmt/format.h>
#include <sys/ioctl.h>

#include <algorithm>

#include "gameplay/game_manager.h"
#include "platform/engine/engine.h"

namespace vexo {

namespace {

constexpr int kFallbackColumns = 80;
constexpr std::string_view kClearToEnd = "\x1b[K";

// my_Player clears all six flags before it sets one, so after it the order of these tests does not
// matter. A form number it does not know leaves them all false, which reads as "-".
const char* form_name(const Game_Manager& game) {
    if (game.is_Vxo)
        return "robot";
    if (game.is_Car)
        return "car";
    if (game.is_Flying_Car)
        return "flying vehicle";
    if (game.is_Tank)
        return "tank";
    if (game.is_Dino)
        return "crane";
    if (game.is_Helicopter)
        return "helicopter";
    return "-";
}

// The first `columns` characters of UTF-8 `text` (a character takes one column here).
std::string_view first_columns(std::string_view text, size_t columns) {
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // UTF-8 continuation bytes have the form 10xxxxxx and are not counted, so a cut never
        // splits a character. With 2 columns, "aéb" is cut at byte 3, before the b.
        const bool starts_character = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
        if (starts_character && count++ == columns)
            return text.substr(0, i);
    }
    return text;
}

}  // namespace

std::string status_text(Engine& engine) {
    std::string line = fmt::format("Vexo | {} | {:.1f} s", engine.scenes().active_scene_name(),
                                   engine.clock().time());
    Game_Manager* game = Game_Manager::instance.get();
    if (!game || !game->is_active_and_enabled())
        return line;
    int level = game->current_level();
    // The cast makes a negative level huge, so one comparison rejects both ends of the range.
    int required =
        size_t(level) < game->RequireScore.size() ? game->RequireScore[size_t(level)] : 0;
    return line + fmt::format(" | level {} | score {}/{} | health {:g}/{:g} | coins {} | {}",
                              level + 1, game->S_Counter, required, std::max(game->HP, 0.0f),
                              game->max_hp(), game->coins, form_name(*game));
}

std::string status_for_terminal(std::string_view text, int columns) {
    const size_t room = columns > 1 ? size_t(columns - 1) : 0;
    // A line break would scroll the status away; the line keeps its first line only.
    text = text.substr(0, text.find_first_of("\r\n"));
    return fmt::format("\r{}{}", first_columns(text, room), kClearToEnd);
}

int terminal_columns(int fd) {
    winsize size{};
    if (::ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0)
        return kFallbackColumns;
    return size.ws_col;
}

}  // namespace vexo
