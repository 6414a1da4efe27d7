/*
 * Gathers 2D quads on the CPU and draws a whole batch with one GL call. Work on a batch starts
 * with begin, which sets the framebuffer size and atlas; shape and glyph then both go through
 * push, which appends six vertices per quad; flush uploads and draws them. What a quad looks like
 * travels in its vertices as a mode number that the fragment shader branches on, so shapes and
 * glyphs can mix in one batch and keep their order. The GL context must be current for create,
 * flush and the destructor, while begin, shape and glyph touch no GL state.
 */
#include "platform/window/ui/quad_painter.h"

#include <epoxy/gl.h>

#include <cstddef>

namespace vexo::window::ui {

namespace {

// The fragment shader takes the atlas branch for a mode above 9.5, so this value and that
// threshold have to change together.
constexpr float kModeGlyph = 10;

// Positions arrive in pixels with y down and leave in clip space with y up: with a screen 800
// wide, x = 200 gives 200 / 800 * 2 - 1 = -0.5, and y = 0 gives -1, negated to 1, the top edge.
// The mode is passed flat because the fragment shader compares it with thresholds.
constexpr const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 local;
layout(location = 2) in vec2 uv;
layout(location = 3) in vec4 color;
layout(location = 4) in float mode;
layout(location = 5) in vec2 size;
uniform vec2 screen;
out vec2 v_local;
out vec2 v_uv;
out vec4 v_color;
flat out float v_mode;
out vec2 v_size;
void main() {
    vec2 ndc = position / screen * 2.0 - 1.0;
    gl_Position = vec4(ndc.x, -ndc.y, 0.0, 1.0);
    v_local = local;
    v_uv = uv;
    v_color = color;
    v_mode = mode;
    v_size = size;
}
)";

// Shapes are cut from their quad by a signed distance in pixels, half a pixel of it
// blended, so edges stay smooth at any window size.
constexpr const char* kFragmentShader = R"(#version 330 core
in vec2 v_local;
in vec2 v_uv;
in vec4 v_color;
flat in float v_mode;
in vec2 v_size;
uniform sampler2D atlas;
uniform float corner_cap;  // the largest corner radius in pixels
out vec4 out_color;
float rounded_box(vec2 p, vec2 half_size, float radius) {
    vec2 q = abs(p) - (half_size - radius);
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
}
void main() {
    vec2 p = (v_local - 0.5) * v_size;
    float coverage = 1.0;
    if (v_mode > 9.5) {
        coverage = texture(atlas, v_uv).r;
    } else if (v_mode > 4.5) {
        // A vignette: clear in the middle, full towards the corners.
        coverage = clamp((length((v_local - 0.5) * 2.0) - 0.45) / 0.85, 0.0, 1.0);
    } else if (v_mode > 3.5) {
        // A padlock: a body with a shackle over it, in the middle of the quad.
        float side = min(v_size.x, v_size.y);
        float body = rounded_box(p - vec2(0.0, 0.14 * side), vec2(0.32, 0.24) * side,
                                 0.06 * side);
        vec2 c = vec2(0.0, -0.1 * side);
        float shackle = abs(length(p - c) - 0.19 * side) - 0.05 * side;
        if (p.y > c.y)
            shackle = max(shackle, abs(abs(p.x) - 0.19 * side) - 0.05 * side);
        coverage = clamp(0.5 - min(body, shackle), 0.0, 1.0);
    } else if (v_mode > 0.5 && v_mode < 1.5) {
        float radius = min(0.2 * min(v_size.x, v_size.y), corner_cap);
        coverage = clamp(0.5 - rounded_box(p, v_size * 0.5, radius), 0.0, 1.0);
    } else if (v_mode > 1.5) {
        float half_side = 0.5 * min(v_size.x, v_size.y);
        float d = (length((v_local - 0.5) * 2.0) - 1.0) * half_side;
        if (v_mode > 2.5) {
            float thickness = max(2.0, 0.08 * half_side * 2.0);
            d = abs(d + thickness * 0.5) - thickness * 0.5;
        }
        coverage = clamp(0.5 - d, 0.0, 1.0);
    }
    out_color = vec4(v_color.rgb, v_color.a * coverage);
}
)";

}  // namespace

// Returns null if the program isn't valid. The GL objects are made after that check, so a painter
// dropped early still has zero in vao_ and vbo_.
std::unique_ptr<QuadPainter> QuadPainter::create(std::string& error) {
    std::unique_ptr<QuadPainter> painter(new QuadPainter());
    painter->program_ = ShaderProgram(kVertexShader, kFragmentShader, error);
    if (!painter->program_.valid())
        return nullptr;
    painter->screen_uniform_ = painter->program_.uniform("screen");
    painter->atlas_uniform_ = painter->program_.uniform("atlas");
    painter->corner_cap_uniform_ = painter->program_.uniform("corner_cap");
    glGenVertexArrays(1, &painter->vao_);
    glGenBuffers(1, &painter->vbo_);
    glBindVertexArray(painter->vao_);
    glBindBuffer(GL_ARRAY_BUFFER, painter->vbo_);
    // Vertices are interleaved floats, so the stride is a whole Vertex. The vertex array and
    // buffer are bound beforehand because glVertexAttribPointer records the buffer bound at the
    // time, and flush then needs to bind just the vertex array to get this layout back.
    const auto attribute = [](GLuint index, GLint count, size_t offset) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, count, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offset));
    };
    // The indices match the layout locations in the vertex shader. Each count reads that many
    // neighbouring floats, so the order of Vertex's fields matters: index 3 starts at r and takes
    // g, b and a with it.
    attribute(0, 2, offsetof(Vertex, x));
    attribute(1, 2, offsetof(Vertex, local_x));
    attribute(2, 2, offsetof(Vertex, u));
    attribute(3, 4, offsetof(Vertex, r));
    attribute(4, 1, offsetof(Vertex, mode));
    attribute(5, 2, offsetof(Vertex, width));
    glBindVertexArray(0);
    // Room for 1024 quads of six vertices before the vector has to grow.
    painter->vertices_.reserve(6 * 1024);
    return painter;
}

QuadPainter::~QuadPainter() {
    if (vbo_)
        glDeleteBuffers(1, &vbo_);
    if (vao_)
        glDeleteVertexArrays(1, &vao_);
}

// Sizes below 1 become 1, because the vertex shader divides by them. Quads left from a batch that
// was not flushed are dropped.
void QuadPainter::begin(int width, int height, unsigned atlas_texture) {
    width_ = width > 0 ? width : 1;
    height_ = height > 0 ? height : 1;
    atlas_texture_ = atlas_texture;
    vertices_.clear();
}

// The upper two corners get `top` and the lower two `bottom`, and interpolation between them makes
// the vertical grade. Empty or negative rectangles add nothing.
void QuadPainter::push(PixelRect rect, float u0, float v0, float u1, float v1, Rgba top,
                       Rgba bottom, float mode) {
    if (rect.width <= 0 || rect.height <= 0)
        return;
    const float x0 = rect.x, y0 = rect.y, x1 = rect.x + rect.width, y1 = rect.y + rect.height;
    const float w = rect.width, h = rect.height;
    // The local coordinates run 0..1 across the quad. Every vertex also carries the size in
    // pixels, from which the fragment shader turns them into pixel distances for its edges.
    const Vertex tl{x0, y0, 0, 0, u0, v0, top.r, top.g, top.b, top.a, mode, w, h};
    const Vertex tr{x1, y0, 1, 0, u1, v0, top.r, top.g, top.b, top.a, mode, w, h};
    const Vertex bl{x0, y1, 0, 1, u0, v1, bottom.r, bottom.g, bottom.b, bottom.a, mode, w, h};
    const Vertex br{x1, y1, 1, 1, u1, v1, bottom.r, bottom.g, bottom.b, bottom.a, mode, w, h};
    // Two triangles that share the diagonal from top right to bottom left.
    vertices_.insert(vertices_.end(), {tl, tr, bl, tr, br, bl});
}

// The enum's number is the shader's mode, so QuadShape's values must fit the thresholds in the
// fragment shader. Texture coordinates stay zero, as the shape branches don't sample the atlas.
void QuadPainter::shape(PixelRect rect, Rgba top, Rgba bottom, QuadShape shape) {
    push(rect, 0, 0, 0, 0, top, bottom, float(static_cast<int>(shape)));
}

void QuadPainter::glyph(PixelRect rect, float u0, float v0, float u1, float v1, Rgba color) {
    push(rect, u0, v0, u1, v1, color, color, kModeGlyph);
}

void QuadPainter::flush() {
    if (vertices_.empty())
        return;
    glViewport(0, 0, width_, height_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that the framebuffer's alpha isn't scaled twice: 0.5 drawn over
    // an opaque 1 gives 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.25 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    program_.use();
    glUniform2f(screen_uniform_, float(width_), float(height_));
    // Sampler unit 0, the unit the atlas is bound to below.
    glUniform1i(atlas_uniform_, 0);
    // Corners round alike on small buttons and large panels: at most a 40th of the height.
    glUniform1f(corner_cap_uniform_, float(height_) / 40);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas_texture_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const size_t bytes = vertices_.size() * sizeof(Vertex);
    // The buffer's storage grows but doesn't shrink. A vertex is 13 floats, 52 bytes, so 100 quads
    // need 600 * 52 = 31200 bytes, and a later batch of 50 quads reuses that storage.
    if (bytes > vbo_capacity_) {
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(bytes), nullptr, GL_STREAM_DRAW);
        vbo_capacity_ = bytes;
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), vertices_.data());
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices_.size()));
    ++draw_calls_;
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    // Emptied here, so a second flush with nothing added draws nothing and draw_calls_ stays as it
    // is.
    vertices_.clear();
}

}  // namespace vexo::window::ui
