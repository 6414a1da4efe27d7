#pragma once

#include <functional>
#include <memory>
#include <string>

namespace vexo {
class Engine;
}

namespace vexo::window {

// Draws every shown canvas of the engine's scenes over what is already in the
// framebuffer (the 3D view): images with their fill, texts, buttons with their tints,
// sliders; canvases in their sort order. The scenes' reference resolution (1920x1080)
// is fitted into the window with the aspect kept (see CanvasView).
class CanvasRenderer {
  public:
    // Needs a current GL 3.3 context. `font_path` is a TrueType font file. Null with
    // `error` when the font or the shaders cannot be loaded.
    static std::unique_ptr<CanvasRenderer> create(const std::string& font_path, std::string& error);
    virtual ~CanvasRenderer() = default;

    // The canvases, then the banners on screen and a full-screen ad's cover (its format,
    // tier and unit id, the countdown of its time on screen, a close button).
    virtual void draw(Engine& engine, int width, int height) = 0;
    // How the ad cover names an ad unit's tier ("high", "medium", "low"); the ad
    // manager's unit lists know, the SDK does not. Without it the cover shows no tier.
    virtual void set_ad_unit_tier(
        std::function<std::string(const std::string& unit_id)> tier_of) = 0;
    // The key map (F1) drawn over everything.
    virtual void draw_key_map(int width, int height) = 0;
    // The GL draw calls of the last draw().
    virtual int draw_calls() const = 0;
};

}  // namespace vexo::window
