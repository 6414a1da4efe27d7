#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/window/front_end.h"

namespace vexo {

class Engine;

// How the command line asks for a window.
struct WindowRequest {
    std::optional<bool> window;  // --window / --headless; unset: a window when a desktop is there
    std::string size = "1280x720";  // --size WxH
    bool fullscreen = false;
    bool mute = false;
    std::string screenshot;  // a PNG of the last frame, drawn in a hidden window
};

// "WxH" with both sides in 64..16384; false with `error` saying the valid form.
bool parse_window_size(const std::string& text, int& width, int& height, std::string& error);

// Whether this run opens a window: forced either way, or a screenshot (drawn in a hidden
// window), or a desktop that shows windows.
bool wants_window(const WindowRequest& request);

// The font of the canvases' texts: fonts/DejaVuSans.ttf of the data folder, else the one
// of the system's DejaVu package; empty with `error` naming both places when neither is.
std::string window_font_path(std::string& error);

// Opens the front-end on `engine` for the request. A screenshot without a desktop
// renders on SDL's offscreen driver. Null with `error` when no window can be had.
std::unique_ptr<window::FrontEnd> open_window(Engine& engine, const WindowRequest& request,
                                              bool player_ends_ads, std::string& error);

}  // namespace vexo
