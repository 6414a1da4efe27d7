/*
 * Builds and drives the desktop window of one engine. open() creates the window, then the
 * renderers and input, then the optional sound and URL opener, and hands them all to a FrontEnd in
 * one Parts struct. The caller wraps each simulation step in before_step() and after_step(), while
 * pump_events() and present() serve the window. Two flags in Parts link these calls: one asks the
 * next present() for a screenshot, the other makes after_step() hold the sound.
 * desktop_available() stands apart and only probes SDL for a usable display.
 */
#include "platform/window/front_end.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <fmt/chrono.h>
#include <fmt/format.h>

#include <chrono>
#include <cstring>

#include "platform/ads_sdk/mobile_ads.h"
#include "platform/engine/engine.h"
#include "platform/window/audio/sound_system.h"
#include "platform/window/core/frame_capture.h"
#include "platform/window/core/gl_window.h"
#include "platform/window/desktop_url_opener.h"
#include "platform/window/ui/canvas_renderer.h"
#include "platform/window/ui/player_input.h"
#include "platform/window/world/world_renderer.h"

namespace vexo::window {

// Members are destroyed in reverse order, so the window outlives the renderers, input and sound
// declared after it. Keep `window` first.
struct FrontEnd::Parts {
    std::unique_ptr<GlWindow> window;
    std::unique_ptr<WorldRenderer> world;
    std::unique_ptr<CanvasRenderer> canvases;
    std::unique_ptr<PlayerInput> input;
    std::unique_ptr<SoundSystem> sound;  // null when no audio device opens
    std::unique_ptr<DesktopUrlOpener> urls;
    bool screenshot_asked = false;
    bool in_background = false;
};

namespace {

// F12's screenshot goes to the current folder under a name that sorts by time.
std::string screenshot_name() {
    const auto now = std::chrono::system_clock::now();
    // The milliseconds within the current second, which the date format lacks: a count of
    // 1700000000123 leaves 123. They keep two screenshots taken in the same second apart.
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    return fmt::format("vexo-{:%Y%m%d-%H%M%S}-{:03}.png", fmt::localtime(std::time(nullptr)), ms);
}

}  // namespace

std::unique_ptr<FrontEnd> FrontEnd::open(Engine& engine, const FrontEndOptions& options,
                                         std::string& error) {
    auto parts = std::make_unique<Parts>();
    WindowOptions window_options;
    window_options.width = options.width;
    window_options.height = options.height;
    window_options.fullscreen = options.fullscreen;
    window_options.hidden = options.hidden;
    // The window has to come first, because the canvas renderer needs a current GL context. From
    // here on a null result ends open() early, and the parts already made are released with
    // `parts`.
    parts->window = GlWindow::open(window_options, error);
    if (!parts->window)
        return nullptr;
    parts->world = WorldRenderer::create(error);
    if (!parts->world)
        return nullptr;
    parts->canvases = CanvasRenderer::create(options.font_path, error);
    if (!parts->canvases)
        return nullptr;
    if (options.ad_unit_tier)
        parts->canvases->set_ad_unit_tier(options.ad_unit_tier);
    parts->input = PlayerInput::create(engine);
    // Sound is optional: a failure becomes a warning and `sound` stays null, which after_step()
    // checks. Its message has its own string, so `error` stays reserved for failures that make
    // open() return null.
    if (options.sound) {
        std::string sound_error;
        parts->sound = SoundSystem::create(options.mute, sound_error);
        if (!parts->sound)
            engine.diagnostics().warn(fmt::format("no sound: {}", sound_error));
    }
    if (options.player_ends_ads)
        engine.service<ads::MobileAds>().set_player_ends_full_screen_ads(true);
    if (options.open_urls) {
        parts->urls = std::make_unique<DesktopUrlOpener>(
            [&engine](std::string_view line) { engine.log().log(line); });
        // The engine's callback holds a raw pointer into Parts, so it must be removed before the
        // opener is destroyed; ~FrontEnd does that.
        engine.device().set_url_opener(
            [urls = parts->urls.get()](const std::string& url) { urls->open(url); });
    }
    return std::unique_ptr<FrontEnd>(new FrontEnd(engine, std::move(parts)));
}

FrontEnd::FrontEnd(Engine& engine, std::unique_ptr<Parts> parts)
    : engine_(engine), parts_(std::move(parts)) {}

// The destructor's body runs before parts_ is destroyed, so the engine loses its callback while
// the opener it points to still exists. The engine must outlive the front-end, as it is held by
// reference.
FrontEnd::~FrontEnd() {
    if (parts_->urls)
        engine_.device().set_url_opener({});
}

int FrontEnd::width() const {
    return parts_->window->drawable_width();
}

int FrontEnd::height() const {
    return parts_->window->drawable_height();
}

bool FrontEnd::pump_events() {
    bool open = true;
    SDL_Event event;
    int window_width = 0, window_height = 0;
    SDL_GetWindowSize(parts_->window->sdl_window(), &window_width, &window_height);
    // Drawable pixels per window unit: a 1280 wide window with a 2560 pixel drawable gives 2. A
    // width of zero falls back to 1 instead of dividing by it.
    const float pixel_scale = window_width > 0 ? float(width()) / float(window_width) : 1.0f;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                open = false;
                // `continue` goes on to the next event, so this one never reaches the player's
                // input; a `break` out of the outer switch passes the event to handle(). Polling
                // goes on after a close, so the queue is still drained.
                continue;
            case SDL_WINDOWEVENT:
                switch (event.window.event) {
                    case SDL_WINDOWEVENT_CLOSE:
                        open = false;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                    case SDL_WINDOWEVENT_MINIMIZED:
                        set_in_background(true);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                    case SDL_WINDOWEVENT_RESTORED:
                        set_in_background(false);
                        break;
                    default:
                        break;
                }
                continue;
            case SDL_KEYDOWN:
                // Checking `repeat` means a held F12 asks for one screenshot, not one for each key
                // repeat.
                if (event.key.keysym.sym == SDLK_F12 && event.key.repeat == 0) {
                    parts_->screenshot_asked = true;
                    continue;
                }
                break;
            default:
                break;
        }
        parts_->input->handle(event, width(), height(), pixel_scale);
    }
    return open;
}

// A window losing the player's attention is a phone app going to the background: it loses
// focus and pauses; coming back it resumes and regains focus. A minimised window that
// also loses focus goes to the background once.
void FrontEnd::set_in_background(bool background) {
    if (background == parts_->in_background)
        return;
    parts_->in_background = background;
    if (background) {
        engine_.set_application_focus(false);
        engine_.set_application_paused(true);
    } else {
        engine_.set_application_paused(false);
        engine_.set_application_focus(true);
    }
}

void FrontEnd::before_step() {
    // Polling here reports an opener's failed exit even when no other address is opened
    // afterwards.
    if (parts_->urls)
        parts_->urls->reap();
    parts_->input->before_step();
}

void FrontEnd::after_step() {
    if (!parts_->sound)
        return;
    parts_->sound->update(engine_);
    const ads::MobileAds* sdk = engine_.find_service<ads::MobileAds>();
    // Runs after every step, so the hold is released as soon as the window is back in front and no
    // full-screen ad is showing. The ad service may be absent, hence the null check.
    parts_->sound->set_held(parts_->in_background || (sdk && sdk->full_screen_ad_showing()));
}

void FrontEnd::draw() {
    const int w = width(), h = height();
    // The order sets what covers what: the canvases go over the 3D view, and the key map goes over
    // both.
    parts_->world->draw(engine_, w, h);
    parts_->canvases->draw(engine_, w, h);
    if (parts_->input->key_map_shown())
        parts_->canvases->draw_key_map(w, h);
}

void FrontEnd::present() {
    draw();
    // The capture sits between draw() and swap(), because a back buffer's contents are undefined
    // after a swap.
    if (parts_->screenshot_asked) {
        // Cleared before the write, so a failing write warns once instead of trying again on every
        // frame.
        parts_->screenshot_asked = false;
        const std::string path = screenshot_name();
        std::string error;
        if (write_png(capture_frame(width(), height()), path, error))
            fmt::print(stderr, "\nvexo: screenshot written to {}\n", path);
        else
            engine_.diagnostics().warn(error);
    }
    parts_->window->swap();
}

bool FrontEnd::screenshot(const std::string& path, std::string& error) {
    draw();
    // Waits until GL has finished the drawing before the frame is captured. There is no swap on
    // this path, so the captured frame is not presented.
    glFinish();
    return write_png(capture_frame(width(), height()), path, error);
}

namespace {
// An empty variable is an unset one, as `DISPLAY= vexo play` means "no display".
bool is_set(const char* name) {
    const char* value = SDL_getenv(name);
    return value && *value;
}
}  // namespace

bool desktop_available() {
    // Without a forced driver or a desktop session there is nothing to show a window on;
    // asking SDL would only fall back to its offscreen driver (and wake the Wayland
    // client library's complaints).
    if (!is_set("SDL_VIDEODRIVER") && !is_set("DISPLAY") && !is_set("WAYLAND_DISPLAY"))
        return false;
    // SDL counts initialisations per subsystem, so the matching quit below leaves video running if
    // something else had already started it.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    // The driver name belongs to SDL, so it is compared before the subsystem quits. A real driver
    // with no display attached also counts as unavailable.
    const bool shows = driver && std::strcmp(driver, "offscreen") != 0 &&
                       std::strcmp(driver, "dummy") != 0 && SDL_GetNumVideoDisplays() > 0;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return shows;
}

}  // namespace vexo::window
