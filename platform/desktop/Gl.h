#pragma once
// OpenGL 3.3 core entry points; libGL (GLVND) exports them directly.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>

#include <string>

#include "platform/engine/Math.h"

namespace desktop {

// A linked shader program with cached uniform locations.
class Shader {
public:
    Shader() = default;
    Shader(const char* vertexSource, const char* fragmentSource, const char* name);
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;
    Shader(Shader&& o) noexcept { *this = std::move(o); }
    Shader& operator=(Shader&& o) noexcept;

    GLuint id() const { return _program; }
    void Use() const { glUseProgram(_program); }
    GLint Loc(const char* name) const { return glGetUniformLocation(_program, name); }
    void Set(const char* name, int v) const { glUniform1i(Loc(name), v); }
    void Set(const char* name, float v) const { glUniform1f(Loc(name), v); }
    void Set(const char* name, const engine::Vector2& v) const { glUniform2f(Loc(name), v.x, v.y); }
    void Set(const char* name, const engine::Vector3& v) const { glUniform3f(Loc(name), v.x, v.y, v.z); }
    void Set(const char* name, const engine::Vector4& v) const { glUniform4f(Loc(name), v.x, v.y, v.z, v.w); }
    void Set(const char* name, const engine::Matrix4& m) const;
    void Set(const char* name, const glm::mat3& m) const;

private:
    GLuint _program = 0;
};

// Throws std::runtime_error with the GL error name when one is pending.
void CheckGl(const char* where);

}  // namespace desktop
