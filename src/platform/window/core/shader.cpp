/*
 * Builds a GL program from two shader sources and owns its id. The constructor compiles each
 * stage, links them and stores the id only when all of that worked, so an id of 0 means empty. On
 * failure it deletes the objects it made and leaves the driver's log in the error text. Moving
 * hands the id over and empties the source, which keeps each program with one owner.
 */
#include "platform/window/core/shader.h"

#include <epoxy/gl.h>
#include <fmt/format.h>

#include <utility>

namespace vexo::window {

namespace {

std::string info_log(GLuint object, bool is_program) {
    GLint length = 0;
    if (is_program)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // The reported length includes the closing null and is 0 when there is no log; one byte at
    // least keeps the buffer valid. The null and any final newlines are trimmed below.
    std::string log(size_t(std::max(length, 1)), '\0');
    if (is_program)
        glGetProgramInfoLog(object, length, nullptr, log.data());
    else
        glGetShaderInfoLog(object, length, nullptr, log.data());
    while (!log.empty() && (log.back() == '\0' || log.back() == '\n'))
        log.pop_back();
    return log;
}

// Returns 0 on failure. The source's length is passed along, so the view need not end in a null.
GLuint compile(GLenum stage, std::string_view source, std::string& error) {
    GLuint shader = glCreateShader(stage);
    const char* text = source.data();
    const GLint length = GLint(source.size());
    glShaderSource(shader, 1, &text, &length);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // The log belongs to the shader object and has to be read before the delete.
        error =
            fmt::format("the {} shader does not compile: {}",
                        stage == GL_VERTEX_SHADER ? "vertex" : "fragment", info_log(shader, false));
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

ShaderProgram::ShaderProgram(std::string_view vertex_source, std::string_view fragment_source,
                             std::string& error) {
    GLuint vs = compile(GL_VERTEX_SHADER, vertex_source, error);
    if (!vs)
        return;
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragment_source, error);
    if (!fs) {
        glDeleteShader(vs);
        return;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // While attached, the shaders are only marked for deletion; GL frees them when the program
    // goes, so both outcomes of the link are covered.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        error = fmt::format("the shaders do not link: {}", info_log(program, true));
        glDeleteProgram(program);
        return;
    }
    id_ = program;
}

ShaderProgram::~ShaderProgram() {
    if (id_)
        glDeleteProgram(id_);
}

ShaderProgram::ShaderProgram(ShaderProgram&& other) noexcept : id_(std::exchange(other.id_, 0)) {}

ShaderProgram& ShaderProgram::operator=(ShaderProgram&& other) noexcept {
    // Without this test, moving a program onto itself would delete it and keep the dead id.
    if (this != &other) {
        if (id_)
            glDeleteProgram(id_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

// An empty program has id 0, which unbinds the current one.
void ShaderProgram::use() const {
    glUseProgram(id_);
}

// Asks GL by name on each call. The location belongs to this program and does not carry over to
// another.
int ShaderProgram::uniform(const char* name) const {
    return glGetUniformLocation(id_, name);
}

}  // namespace vexo::window
