/*
 * Opens SDL windows with a GL 3.3 core context and runs SDL's video subsystem for as long as one
 * of them exists. A count of open windows, shared by all of them, decides when video stops.
 * Opening goes in a strict order: video, attributes, window, context, version check. A failure on
 * the way returns null, and the half-built object's destructor undoes what was done so far.
 */
#include "platform/window/core/gl_window.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <fmt/format.h>

#include "platform/window/core/leak_report_modules.h"

namespace vexo::window {

namespace {

// Goes up once SDL has created a window and down when that window is destroyed. It has no lock, so
// windows must open and close on one thread.
int open_windows = 0;

// SDL counts each start of a subsystem, so video that already runs is not started again; the
// single quit in stop_video_if_unused() then matches a single start.
bool start_video(std::string& error) {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
        return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = fmt::format("no display to open a window on ({})", SDL_GetError());
        return false;
    }
    return true;
}

void stop_video_if_unused() {
    if (open_windows == 0 && SDL_WasInit(SDL_INIT_VIDEO) != 0)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace

std::unique_ptr<GlWindow> GlWindow::open(const WindowOptions& options, std::string& error) {
    if (!start_video(error))
        return nullptr;
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    uint32_t flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable)
        flags |= SDL_WINDOW_RESIZABLE;
    if (options.fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;

    std::unique_ptr<GlWindow> window(new GlWindow);
    window->window_ =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         options.width, options.height, flags);
    if (!window->window_) {
        // The message is built before the cleanup, which could change SDL's error text.
        error = fmt::format("cannot open a {}x{} window: {}", options.width, options.height,
                            SDL_GetError());
        stop_video_if_unused();
        return nullptr;
    }
    // Counted as soon as the window exists, because the destructor takes one off for any window it
    // destroys, also when a later step fails.
    ++open_windows;
    window->context_ = SDL_GL_CreateContext(window->window_);
    if (!window->context_) {
        error = fmt::format("no OpenGL 3.3 core context: {}", SDL_GetError());
        return nullptr;
    }
    SDL_GL_MakeCurrent(window->window_, window->context_);
#if defined(__SANITIZE_ADDRESS__)
    // Placed after the context is created, when the driver's libraries are loaded and can be kept.
    keep_loaded_modules_for_leak_reports();
#endif
    // Vertical sync where the driver has it; the frame loop paces itself in any case.
    SDL_GL_SetSwapInterval(1);
    // Needs the current context set above. The version is major * 10 + minor, so 33 is 3.3 and 21
    // is reported as 2.1.
    if (epoxy_gl_version() < 33) {
        error = fmt::format("OpenGL {}.{} is too old: the game needs 3.3", epoxy_gl_version() / 10,
                            epoxy_gl_version() % 10);
        return nullptr;
    }
    return window;
}

// The context goes before its window, and the count drops before the check that may stop video.
GlWindow::~GlWindow() {
    if (context_)
        SDL_GL_DeleteContext(context_);
    if (window_) {
        SDL_DestroyWindow(window_);
        --open_windows;
    }
    stop_video_if_unused();
}

uint32_t GlWindow::id() const {
    return SDL_GetWindowID(window_);
}

int GlWindow::drawable_width() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int GlWindow::drawable_height() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

void GlWindow::set_title(const std::string& title) {
    SDL_SetWindowTitle(window_, title.c_str());
}

// The back buffer's content is undefined after this, so a frame has to be captured first.
void GlWindow::swap() {
    SDL_GL_SwapWindow(window_);
}

// Starts video just for the question and stops it again, unless a window is open and still needs
// it.
bool display_available() {
    std::string error;
    if (!start_video(error))
        return false;
    const bool any = SDL_GetNumVideoDisplays() > 0;
    stop_video_if_unused();
    return any;
}

}  // namespace vexo::window
