#pragma once

#include <memory>
#include <string>

struct SDL_Window;

namespace vexo::window {

struct WindowOptions {
    std::string title = "Vexo";
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool resizable = true;
    // Not shown on the desktop: tests and screenshots render into it all the same.
    bool hidden = false;
};

// An SDL window with an OpenGL 3.3 core context made current on the calling thread.
// SDL's video subsystem is started by the first window and stopped with the last.
class GlWindow {
  public:
    // Null on failure, with `error` saying what SDL or the driver refused.
    static std::unique_ptr<GlWindow> open(const WindowOptions& options, std::string& error);
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    SDL_Window* sdl_window() const { return window_; }
    uint32_t id() const;
    // The size of what GL draws into, in pixels (larger than the window on a high-DPI
    // screen).
    int drawable_width() const;
    int drawable_height() const;
    void set_title(const std::string& title);
    void swap();

  private:
    GlWindow() = default;

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
};

// Whether a window could be opened here: the video driver SDL would pick starts. The
// offscreen driver (SDL_VIDEODRIVER=offscreen) counts, as it renders for real.
bool display_available();

}  // namespace vexo::window
