/*
 * Renders glyphs on demand and packs them into one texture, left to right on shelves that stack
 * downwards. A lookup goes to the cache first; on a miss the glyph is rendered, its alpha is
 * copied into the next free place and its position is remembered. When no shelf fits any more, the
 * hook runs, the texture and the cache are emptied, and packing starts again at the top left.
 * Measuring uses its own font face and cache, so it never disturbs the packing.
 */
#include "platform/window/ui/glyph_atlas.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <epoxy/gl.h>
#include <fmt/format.h>

#include <algorithm>
#include <vector>

#include "platform/window/ui/text_layout.h"

namespace vexo::window::ui {

namespace {

constexpr int kAtlasSize = 1024;
constexpr int kMeasureSize = 100;

// The size fills the upper half and the code point the lower, so 'A' (65) at 32 pixels and at 33
// are separate entries. The cast comes before the shift, as a 32-bit int cannot be shifted by 32.
uint64_t glyph_key(uint32_t code_point, int pixel_size) {
    return (uint64_t(pixel_size) << 32) | code_point;
}

}  // namespace

std::unique_ptr<GlyphAtlas> GlyphAtlas::open(const std::string& font_path, std::string& error) {
    if (TTF_Init() != 0) {
        error = fmt::format("cannot start SDL_ttf: {}", TTF_GetError());
        return nullptr;
    }
    // Created only once TTF_Init has succeeded, so the destructor's TTF_Quit has a start to match.
    std::unique_ptr<GlyphAtlas> atlas(new GlyphAtlas());
    atlas->font_ = TTF_OpenFont(font_path.c_str(), kMeasureSize);
    if (!atlas->font_) {
        error = fmt::format("cannot open the font {}: {}", font_path, TTF_GetError());
        return nullptr;  // the destructor balances TTF_Init
    }
    atlas->font_size_ = kMeasureSize;
    // A second face stays at the measuring size, so measuring never resizes the one that
    // renders (SDL_ttf empties its caches on every resize).
    atlas->measure_font_ = TTF_OpenFont(font_path.c_str(), kMeasureSize);
    if (!atlas->measure_font_) {
        error = fmt::format("cannot open the font {}: {}", font_path, TTF_GetError());
        return nullptr;
    }
    atlas->line_ratio_ = float(TTF_FontLineSkip(atlas->font_)) / float(kMeasureSize);
    glGenTextures(1, &atlas->texture_);
    glBindTexture(GL_TEXTURE_2D, atlas->texture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The first reset also gives the new texture its storage, which the later partial uploads
    // need.
    atlas->reset();
    return atlas;
}

// open() may give up halfway, so each handle is checked. The fonts are closed before TTF_Quit
// shuts down the library they belong to.
GlyphAtlas::~GlyphAtlas() {
    if (texture_)
        glDeleteTextures(1, &texture_);
    if (font_)
        TTF_CloseFont(font_);
    if (measure_font_)
        TTF_CloseFont(measure_font_);
    TTF_Quit();
}

// Pointers handed out by glyph() dangle after this. The measured advances stay, since they do not
// depend on the texture.
void GlyphAtlas::reset() {
    glyphs_.clear();
    cursor_x_ = cursor_y_ = shelf_height_ = 0;
    const std::vector<uint8_t> zeros(size_t(kAtlasSize) * kAtlasSize, 0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlasSize, kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE,
                 zeros.data());
}

bool GlyphAtlas::set_size(int pixel_size) {
    if (pixel_size == font_size_)
        return true;
    if (TTF_SetFontSize(font_, pixel_size) != 0)
        return false;
    // Recorded only after the resize succeeded, so a failed size is not taken for the current one.
    font_size_ = pixel_size;
    return true;
}

const AtlasGlyph* GlyphAtlas::glyph(uint32_t code_point, int pixel_size) {
    pixel_size = std::clamp(pixel_size, 1, kMaxPixelSize);
    const uint64_t key = glyph_key(code_point, pixel_size);
    // An entry of width 0 records a glyph that failed, which keeps it from being tried again until
    // the next reset.
    if (auto it = glyphs_.find(key); it != glyphs_.end())
        return it->second.width > 0 ? &it->second : nullptr;
    if (!set_size(pixel_size) || !TTF_GlyphIsProvided32(font_, code_point)) {
        glyphs_[key] = AtlasGlyph{};
        return nullptr;
    }
    SDL_Surface* rendered =
        TTF_RenderGlyph32_Blended(font_, code_point, SDL_Color{255, 255, 255, 255});
    if (!rendered) {
        glyphs_[key] = AtlasGlyph{};
        return nullptr;
    }
    // RGBA32 names a byte order that is the same on every platform, so alpha is the fourth byte of
    // each pixel in the copy below.
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!surface) {
        glyphs_[key] = AtlasGlyph{};
        return nullptr;
    }
    const int w = std::min(surface->w, kAtlasSize), h = std::min(surface->h, kAtlasSize);
    // A glyph 30 wide at cursor 1000 would need 1031 of the 1024 columns, so it opens a new shelf
    // below the tallest glyph of this one.
    if (cursor_x_ + w + 1 > kAtlasSize) {
        cursor_x_ = 0;
        cursor_y_ += shelf_height_ + 1;
        shelf_height_ = 0;
    }
    if (cursor_y_ + h + 1 > kAtlasSize) {
        if (before_reset_)
            before_reset_();
        reset();
    }
    std::vector<uint8_t> alpha(size_t(w) * size_t(h));
    SDL_LockSurface(surface);
    for (int y = 0; y < h; ++y) {
        const auto* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < w; ++x)
            alpha[size_t(y) * size_t(w) + size_t(x)] = row[x * 4 + 3];
    }
    SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // The rows are packed without padding, so a glyph 13 wide needs an alignment of 1; GL's
    // default of 4 would skew it.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, cursor_x_, cursor_y_, w, h, GL_RED, GL_UNSIGNED_BYTE,
                    alpha.data());
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    TTF_GlyphMetrics32(font_, code_point, &minx, &maxx, &miny, &maxy, &advance);
    AtlasGlyph g;
    g.u0 = float(cursor_x_) / kAtlasSize;
    g.v0 = float(cursor_y_) / kAtlasSize;
    g.u1 = float(cursor_x_ + w) / kAtlasSize;
    g.v1 = float(cursor_y_ + h) / kAtlasSize;
    g.width = w;
    g.height = h;
    g.advance = float(advance);
    // The spare column keeps linear filtering from picking up the neighbouring glyph.
    cursor_x_ += w + 1;
    shelf_height_ = std::max(shelf_height_, h);
    return &(glyphs_[key] = g);
}

// Advances adding up to 250 at the measuring size of 100 give a width of 100 at size 40.
float GlyphAtlas::measure(std::string_view text, float pixel_size) {
    float width = 0;
    for (size_t at = 0; at < text.size();) {
        const uint32_t cp = next_code_point(text, at);
        auto it = advances_.find(cp);
        if (it == advances_.end()) {
            int advance = 0;
            if (TTF_GlyphMetrics32(measure_font_, cp, nullptr, nullptr, nullptr, nullptr,
                                   &advance) != 0)
                advance = 0;
            it = advances_.emplace(cp, float(advance)).first;
        }
        width += it->second;
    }
    return width * pixel_size / kMeasureSize;
}

}  // namespace vexo::window::ui
