#pragma once

#include <string>
#include <string_view>

namespace vexo::window {

// A linked GL program from a vertex and a fragment shader (GLSL 330 core). Needs a
// current context to create, use and destroy.
class ShaderProgram {
  public:
    ShaderProgram() = default;
    // Compiles and links; on failure the program is empty and `error` holds the
    // driver's log with the stage that failed.
    ShaderProgram(std::string_view vertex_source, std::string_view fragment_source,
                  std::string& error);
    ~ShaderProgram();
    ShaderProgram(ShaderProgram&& other) noexcept;
    ShaderProgram& operator=(ShaderProgram&& other) noexcept;
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    bool valid() const { return id_ != 0; }
    unsigned id() const { return id_; }
    void use() const;
    // -1 when the program has no such uniform (or the compiler dropped it as unused).
    int uniform(const char* name) const;

  private:
    unsigned id_ = 0;
};

}  // namespace vexo::window
