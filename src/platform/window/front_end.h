#pragma once

#include <functional>
#include <memory>
#include <string>

namespace vexo {
class Engine;
}

namespace vexo::window {

struct FrontEndOptions {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool hidden = false;  // screenshots and tests: drawn, never shown
    bool mute = false;
    bool sound = true;            // false: no audio device at all (screenshots)
    bool open_urls = true;        // web addresses the game opens go to the desktop\'s browser
    std::string font_path;        // a TrueType font for the canvases' texts
    bool player_ends_ads = true;  // the player closes or waits out full-screen ads
    // Names an ad unit's tier for the ad cover; empty: no tier shown.
    std::function<std::string(const std::string& unit_id)> ad_unit_tier;
};

// The desktop front-end of one engine: a window that draws the 3D view and the canvases
// from the engine's state, turns mouse and keys into the player's inputs, and plays the
// sounds. It never runs the simulation itself: the caller steps the engine and tells the
// front-end around each step.
class FrontEnd {
  public:
    // Null with `error` when no window or GL context can be had, or the font is missing.
    static std::unique_ptr<FrontEnd> open(Engine& engine, const FrontEndOptions& options,
                                          std::string& error);
    ~FrontEnd();
    FrontEnd(const FrontEnd&) = delete;
    FrontEnd& operator=(const FrontEnd&) = delete;

    // Handles the window's pending events. False once the player closed the window.
    bool pump_events();
    void before_step();  // held keys keep their buttons and axes
    void after_step();   // sounds start and stop as the sources say
    // Draws the frame, writes a screenshot the player asked for (F12), and shows it.
    void present();
    // Draws the frame and writes it to `path` as a PNG.
    bool screenshot(const std::string& path, std::string& error);

    int width() const;
    int height() const;

  private:
    struct Parts;
    FrontEnd(Engine& engine, std::unique_ptr<Parts> parts);
    void draw();
    void set_in_background(bool background);

    Engine& engine_;
    std::unique_ptr<Parts> parts_;
};

// Whether `vexo play` may open a window by itself: a video driver that shows windows
// to a person starts (SDL's offscreen and dummy drivers do not count, though a window
// forced open on them renders for real).
bool desktop_available();

}  // namespace vexo::window
