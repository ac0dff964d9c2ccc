/*
 * Compiles a vertex and a fragment source into one linked OpenGL program and holds it until it is
 * released, rebuilt or destroyed. Build drops the old program first, puts the dialect's header in
 * front of each source, compiles, then links; a failure leaves the driver's log in the caller's
 * string and no program held. A GL context must be current for these calls, and for the destructor
 * while a program is held.
 */
#include "platform/GlShader.h"
#include <SDL_opengl.h>
#include <vector>

namespace platform {

namespace {
GLuint compile(GLenum type, const std::string& source, std::string& error) {
    GLuint s = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // The length counts the closing zero and is 0 without a log; one zeroed char then still
        // reads as an empty string.
        std::vector<char> log(static_cast<size_t>(len > 1 ? len : 1));
        glGetShaderInfoLog(s, len, nullptr, log.data());
        error = std::string(type == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}
} // namespace

GlShader::~GlShader() { Release(); }

void GlShader::Release() {
    if (program) glDeleteProgram(program);
    program = 0;
}

std::string GlShader::Prefix(Dialect dialect, bool fragment) {
    // GLSL wants the version line before anything else, and ES fragment shaders have no default
    // precision for floats or shadow samplers.
    if (dialect == Dialect::Es300)
        return fragment ? "#version 300 es\nprecision highp float;\nprecision highp sampler2DShadow;\n"
                        : "#version 300 es\nprecision highp float;\n";
    return "#version 330 core\n";
}

bool GlShader::Build(const char* vertexSource, const char* fragmentSource, std::string& error, Dialect dialect) {
    Release();
    GLuint vs = compile(GL_VERTEX_SHADER, Prefix(dialect, false) + vertexSource, error);
    if (!vs) return false;
    GLuint fs = compile(GL_FRAGMENT_SHADER, Prefix(dialect, true) + fragmentSource, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Still attached, the shaders are only marked here; GL frees them together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<size_t>(len > 1 ? len : 1));
        glGetProgramInfoLog(program, len, nullptr, log.data());
        error = std::string("link: ") + log.data();
        Release();
        return false;
    }
    return true;
}

int GlShader::Uniform(const char* name) const { return program ? glGetUniformLocation(program, name) : -1; }

} // namespace platform
