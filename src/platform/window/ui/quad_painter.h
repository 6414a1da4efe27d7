#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/window/core/shader.h"
#include "platform/window/ui/draw_list.h"

namespace vexo::window::ui {

// A rectangle in window pixels, origin top left.
struct PixelRect {
    float x = 0, y = 0, width = 0, height = 0;
};

// Paints 2D quads in batches with one shader: flat or graded colour in a shape (box,
// rounded box, disc, ring, with smooth edges), or a glyph from a single-channel atlas
// tinted by a colour. Quads collect until flush, which draws them in the order given
// with alpha blending over what is in the framebuffer. Needs a current GL 3.3 context.
class QuadPainter {
  public:
    static std::unique_ptr<QuadPainter> create(std::string& error);
    ~QuadPainter();
    QuadPainter(const QuadPainter&) = delete;
    QuadPainter& operator=(const QuadPainter&) = delete;

    // A new batch for a framebuffer of this size, glyphs from `atlas_texture`.
    void begin(int width, int height, unsigned atlas_texture);
    void shape(PixelRect rect, Rgba top, Rgba bottom, QuadShape shape);
    // A glyph's cell at `rect`, its texture coordinates u0..u1, v0..v1 in the atlas.
    void glyph(PixelRect rect, float u0, float v0, float u1, float v1, Rgba color);
    void flush();
    // GL draw calls made since the painter was created.
    int draw_calls() const { return draw_calls_; }

  private:
    QuadPainter() = default;
    struct Vertex {
        float x, y, local_x, local_y, u, v, r, g, b, a, mode, width, height;
    };
    void push(PixelRect rect, float u0, float v0, float u1, float v1, Rgba top, Rgba bottom,
              float mode);

    ShaderProgram program_;
    int screen_uniform_ = -1;
    int atlas_uniform_ = -1;
    int corner_cap_uniform_ = -1;
    unsigned vao_ = 0, vbo_ = 0;
    size_t vbo_capacity_ = 0;
    int width_ = 1, height_ = 1;
    unsigned atlas_texture_ = 0;
    std::vector<Vertex> vertices_;
    int draw_calls_ = 0;
};

}  // namespace vexo::window::ui
