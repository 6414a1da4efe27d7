#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

// The font library's own spelling of its type.
typedef struct _TTF_Font TTF_Font;  // NOLINT(bugprone-reserved-identifier)

namespace vexo::window::ui {

// A glyph drawn into the atlas: where it is in the texture (0..1) and its cell in
// pixels (the pen's line box, SDL_ttf's rendering of one character).
struct AtlasGlyph {
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    int width = 0, height = 0;
    float advance = 0;
};

// One TrueType font rendered by SDL_ttf at integer pixel sizes, its glyphs cached in one
// single-channel GL texture as they are first asked for. When the texture is full it is
// emptied and filled again: `before_reset` runs first, so that a painter can draw what
// still points into it. Needs a current GL context.
class GlyphAtlas {
  public:
    static std::unique_ptr<GlyphAtlas> open(const std::string& font_path, std::string& error);
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    void set_before_reset(std::function<void()> before_reset) {
        before_reset_ = std::move(before_reset);
    }

    // Null when the font has no picture for it. Sizes above kMaxPixelSize are drawn from
    // glyphs of that size, scaled.
    static constexpr int kMaxPixelSize = 256;
    const AtlasGlyph* glyph(uint32_t code_point, int pixel_size);
    // The width of `text` at `pixel_size`, from the font's advances (scaled from one
    // measured size, so that fitting a text tries many sizes cheaply).
    float measure(std::string_view text, float pixel_size);
    // From one line's top to the next.
    float line_height(float pixel_size) const { return pixel_size * line_ratio_; }

    unsigned texture() const { return texture_; }

  private:
    GlyphAtlas() = default;
    bool set_size(int pixel_size);
    void reset();

    TTF_Font* font_ = nullptr;
    TTF_Font* measure_font_ = nullptr;
    int font_size_ = 0;
    unsigned texture_ = 0;
    float line_ratio_ = 1.2f;
    int cursor_x_ = 0, cursor_y_ = 0, shelf_height_ = 0;
    std::unordered_map<uint64_t, AtlasGlyph> glyphs_;
    std::unordered_map<uint32_t, float> advances_;  // at kMeasureSize
    std::function<void()> before_reset_;
};

}  // namespace vexo::window::ui
