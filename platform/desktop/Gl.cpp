/*
 * Builds GL programs from source text and turns GL failures into exceptions that carry the
 * driver's log or the error's name. A Shader owns its program name: moving hands it over, and 0
 * means none.
 */
#include "platform/desktop/Gl.h"

#include <glm/gtc/type_ptr.hpp>
#include <stdexcept>
#include <utility>

namespace desktop {
namespace {

GLuint Compile(GLenum type, const char* src, const char* name) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        glDeleteShader(s);
        throw std::runtime_error(std::string("shader ") + name + ": " + log);
    }
    return s;
}

}  // namespace

Shader::Shader(const char* vs, const char* fs, const char* name) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, name);
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs, name);
    _program = glCreateProgram();
    glAttachShader(_program, v);
    glAttachShader(_program, f);
    glLinkProgram(_program);
    // The shaders are only flagged here; GL frees them once the program they are attached to is
    // deleted.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(_program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(_program, sizeof log, nullptr, log);
        glDeleteProgram(_program);
        _program = 0;
        throw std::runtime_error(std::string("program ") + name + ": " + log);
    }
}

Shader::~Shader() {
    if (_program) glDeleteProgram(_program);
}

Shader& Shader::operator=(Shader&& o) noexcept {
    if (this != &o) {
        if (_program) glDeleteProgram(_program);
        // The source is left with 0, so its destructor deletes nothing. The move constructor comes
        // through here as well.
        _program = std::exchange(o._program, 0);
    }
    return *this;
}

// glm stores matrices by column as GL expects, hence no transposing. Like the other setters it
// writes to the program in use, so Use() has to come first.
void Shader::Set(const char* name, const engine::Matrix4& m) const { glUniformMatrix4fv(Loc(name), 1, GL_FALSE, glm::value_ptr(m)); }
void Shader::Set(const char* name, const glm::mat3& m) const { glUniformMatrix3fv(Loc(name), 1, GL_FALSE, glm::value_ptr(m)); }

// glGetError hands out one recorded error and clears it, so the error reported may come from any
// GL call since the last check, not just the latest one.
void CheckGl(const char* where) {
    GLenum e = glGetError();
    if (e == GL_NO_ERROR) return;
    const char* n = "GL error";
    switch (e) {
    case GL_INVALID_ENUM: n = "GL_INVALID_ENUM"; break;
    case GL_INVALID_VALUE: n = "GL_INVALID_VALUE"; break;
    case GL_INVALID_OPERATION: n = "GL_INVALID_OPERATION"; break;
    case GL_OUT_OF_MEMORY: n = "GL_OUT_OF_MEMORY"; break;
    case GL_INVALID_FRAMEBUFFER_OPERATION: n = "GL_INVALID_FRAMEBUFFER_OPERATION"; break;
    default: break;
    }
    throw std::runtime_error(std::string(where) + ": " + n);
}

}  // namespace desktop
