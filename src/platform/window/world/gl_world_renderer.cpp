/*
 * Draws the 3D view with instanced GL calls. The factory compiles the shader program and uploads
 * one static mesh per primitive; after that, each frame builds a draw list from the engine, sets
 * the GL state and uniforms, and streams each group of instances into its primitive's buffer. The
 * mesh table is indexed by shape kind, just as the list's groups are. A GL context must be current
 * for creation, drawing and destruction.
 */
#include "platform/window/world/gl_world_renderer.h"

#include <epoxy/gl.h>

#include <cstddef>

#include "platform/window/world/primitive_meshes.h"
#include "platform/window/world/world_shaders.h"

namespace vexo::window::world {
namespace {

// 16 floats of matrix, 4 of colour and 4 of pattern. The attribute offsets in upload_meshes rely
// on this layout, so a new field has to change both.
static_assert(sizeof(ShapeInstance) == 24 * sizeof(float), "instances are packed floats");

// glUniform writes to the program in use, so program_.use() has to come first.
void set_vec3(const ShaderProgram& program, const char* name, Vec3 v) {
    glUniform3f(program.uniform(name), v.x, v.y, v.z);
}

}  // namespace

std::unique_ptr<GlWorldRenderer> GlWorldRenderer::create(std::string& error) {
    std::unique_ptr<GlWorldRenderer> renderer(new GlWorldRenderer());
    renderer->program_ = ShaderProgram(kWorldVertexShader, kWorldFragmentShader, error);
    if (!renderer->program_.valid())
        return nullptr;
    renderer->upload_meshes();
    return renderer;
}

GlWorldRenderer::~GlWorldRenderer() {
    for (PrimitiveMesh& mesh : meshes_) {
        glDeleteBuffers(1, &mesh.vertex_buffer);
        glDeleteBuffers(1, &mesh.index_buffer);
        glDeleteBuffers(1, &mesh.instance_buffer);
        glDeleteVertexArrays(1, &mesh.vertex_array);
    }
}

void GlWorldRenderer::upload_meshes() {
    for (int kind = 0; kind < kShapeKindCount; ++kind) {
        const MeshData data = make_primitive_mesh(ShapeKind(kind));
        PrimitiveMesh& mesh = meshes_[size_t(kind)];
        glGenVertexArrays(1, &mesh.vertex_array);
        // Bound before the buffers because the vertex array records the index buffer binding and
        // the attribute pointers; draw_list then only needs to bind the array.
        glBindVertexArray(mesh.vertex_array);

        glGenBuffers(1, &mesh.vertex_buffer);
        glBindBuffer(GL_ARRAY_BUFFER, mesh.vertex_buffer);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(float)),
                     data.vertices.data(), GL_STATIC_DRAW);
        const GLsizei vertex_stride = 6 * sizeof(float);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, vertex_stride, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, vertex_stride,
                              reinterpret_cast<void*>(3 * sizeof(float)));

        glGenBuffers(1, &mesh.index_buffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.index_buffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(uint32_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        mesh.index_count = int(data.indices.size());

        // Attributes 2..7: the instance's matrix columns, colour and pattern.
        glGenBuffers(1, &mesh.instance_buffer);
        // glVertexAttribPointer captures the buffer bound at the time, so this switch makes the
        // attributes below read instances instead of mesh vertices.
        glBindBuffer(GL_ARRAY_BUFFER, mesh.instance_buffer);
        const auto instance_stride = GLsizei(sizeof(ShapeInstance));
        for (int i = 0; i < 6; ++i) {
            const GLuint location = GLuint(2 + i);
            glEnableVertexAttribArray(location);
            // Each attribute is four floats, 16 bytes after the last: the matrix columns start at
            // 0, 16, 32 and 48, the colour at 64 and the pattern at 80.
            glVertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, instance_stride,
                                  reinterpret_cast<void*>(size_t(i) * 4 * sizeof(float)));
            // A divisor of 1 advances the attribute once per instance rather than once per vertex.
            glVertexAttribDivisor(location, 1);
        }
    }
    glBindVertexArray(0);
}

void GlWorldRenderer::draw(Engine& engine, int width, int height) {
    // A height of zero, as a minimised window may have, gives an aspect of 1 instead of a division
    // by zero.
    builder_.build(engine, height > 0 ? float(width) / float(height) : 1.0f, list_);
    draw_list(list_, width, height);
}

void GlWorldRenderer::draw_list(const DrawList& list, int width, int height) {
    stats_ = {};
    glViewport(0, 0, width, height);
    glClearColor(look_.sky_color.x, look_.sky_color.y, look_.sky_color.z, 1);
    glClearDepth(1);
    glDisable(GL_BLEND);
    // glClear obeys the scissor test and the depth mask, so both are reset before it; otherwise
    // part of the last frame could remain.
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The meshes wind clockwise in the scene's left-handed axes; the view's mirror into
    // GL's right-handed eye space keeps them clockwise on screen.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);

    program_.use();
    // The view applies to a point first, then the projection. Mat4 is already column-major, so the
    // upload does not transpose.
    const Mat4 view_projection = list.view.projection * list.view.view;
    glUniformMatrix4fv(program_.uniform("view_projection"), 1, GL_FALSE, view_projection.m.data());
    set_vec3(program_, "eye", list.view.eye);
    set_vec3(program_, "sun_direction", look_.sun_direction.normalized());
    set_vec3(program_, "sun_color", look_.sun_color);
    set_vec3(program_, "ambient_color", look_.ambient_color);
    set_vec3(program_, "sky_color", look_.sky_color);
    // Fog ends no later than the far plane and starts by half that distance at the latest. With a
    // far plane of 200, a fog range of 150 to 300 becomes 100 to 200.
    const float fog_end = std::min(look_.fog_end, list.view.far_plane);
    glUniform2f(program_.uniform("fog_range"), std::min(look_.fog_start, fog_end * 0.5f), fog_end);

    for (int kind = 0; kind < kShapeKindCount; ++kind) {
        const auto& instances = list.shapes[size_t(kind)];
        if (instances.empty())
            continue;
        PrimitiveMesh& mesh = meshes_[size_t(kind)];
        glBindVertexArray(mesh.vertex_array);
        glBindBuffer(GL_ARRAY_BUFFER, mesh.instance_buffer);
        const auto bytes = GLsizeiptr(instances.size() * sizeof(ShapeInstance));
        if (instances.size() > mesh.instance_capacity) {
            // Grows by doubling so that a busy frame settles on one size.
            mesh.instance_capacity = std::max(instances.size(), mesh.instance_capacity * 2);
            glBufferData(GL_ARRAY_BUFFER,
                         GLsizeiptr(mesh.instance_capacity * sizeof(ShapeInstance)), nullptr,
                         GL_STREAM_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, instances.data());
        glDrawElementsInstanced(GL_TRIANGLES, mesh.index_count, GL_UNSIGNED_INT, nullptr,
                                GLsizei(instances.size()));
        stats_.draw_calls += 1;
        stats_.instances += int(instances.size());
    }
    glBindVertexArray(0);
    // Blending and the scissor test also stay off on return, so later drawing that needs them has
    // to enable them.
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
}

}  // namespace vexo::window::world
