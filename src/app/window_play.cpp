/*
 * Decides whether a run gets a window and opens it with options taken from the command line.
 * open_window checks the size, then finds a font, and gives up with an error text at the first of
 * these that fails. A screenshot request changes several options at once: the window is hidden,
 * silent and never fullscreen.
 */
#include "app/window_play.h"

#include <fmt/format.h>

#include <charconv>
#include <cstdlib>
#include <filesystem>

#include "app/ad_unit_tier.h"
#include "app/data_dir.h"

namespace vexo {

namespace {
constexpr int kMinSide = 64;
constexpr int kMaxSide = 16384;
constexpr const char* kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The whole text must be a number: from_chars skips no leading space, and the test of ptr against
// end rejects a tail such as "720px".
bool parse_side(std::string_view text, int& side) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, side);
    return ec == std::errc() && ptr == end && side >= kMinSide && side <= kMaxSide;
}
}  // namespace

bool parse_window_size(const std::string& text, int& width, int& height, std::string& error) {
    const size_t x = text.find('x');
    // The split is at the first x, so "1280x720x2" fails on its second side, "720x2". A failed
    // call may already have changed the outputs: "10x720" leaves width at 10.
    if (x == std::string::npos || !parse_side(std::string_view(text).substr(0, x), width) ||
        !parse_side(std::string_view(text).substr(x + 1), height)) {
        error = fmt::format(
            "--size {}: give the window size as WIDTHxHEIGHT, each side {} to {} "
            "pixels (for example 1280x720)",
            text, kMinSide, kMaxSide);
        return false;
    }
    return true;
}

bool wants_window(const WindowRequest& request) {
    // This tests whether the option was given, not its value, so an explicit false wins even over
    // a screenshot request.
    if (request.window)
        return *request.window;
    if (!request.screenshot.empty())
        return true;
    return window::desktop_available();
}

std::string window_font_path(std::string& error) {
    std::string data_error;
    std::string shipped = data_path("fonts/DejaVuSans.ttf", data_error);
    std::error_code ec;
    // The error_code overload reports a failed lookup as false instead of throwing, so the search
    // goes on to the system font.
    if (!shipped.empty() && std::filesystem::is_regular_file(shipped, ec))
        return shipped;
    if (std::filesystem::is_regular_file(kSystemFont, ec))
        return kSystemFont;
    error = fmt::format(
        "no font for the window's texts: looked for {} and {} (install the "
        "fonts-dejavu-core package)",
        shipped.empty() ? "fonts/DejaVuSans.ttf in the data folder" : shipped, kSystemFont);
    return {};
}

std::unique_ptr<window::FrontEnd> open_window(Engine& engine, const WindowRequest& request,
                                              bool player_ends_ads, std::string& error) {
    window::FrontEndOptions options;
    if (!parse_window_size(request.size, options.width, options.height, error))
        return nullptr;
    options.fullscreen = request.fullscreen && request.screenshot.empty();
    options.hidden = !request.screenshot.empty();
    options.mute = request.mute;
    options.sound = request.screenshot.empty();
    options.open_urls = request.screenshot.empty();
    options.player_ends_ads = player_ends_ads;
    options.ad_unit_tier = ad_unit_tier;
    options.font_path = window_font_path(error);
    if (options.font_path.empty())
        return nullptr;
    // A screenshot needs no desktop: without one it renders on the offscreen driver.
    if (!request.screenshot.empty() && !window::desktop_available())
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // SDL reads SDL_VIDEODRIVER when its video part starts, so the variable has to be set before
    // this call.
    return window::FrontEnd::open(engine, options, error);
}

}  // namespace vexo
