#pragma once
#include <string>

namespace platform {

// A linked GLSL program. Sources are written without a version line so that the same text
// compiles as desktop GLSL 3.30 core and as GLSL ES 3.00 (vertex shaders use highp throughout).
class GlShader {
public:
    enum class Dialect { Desktop330, Es300 };

    GlShader() = default;
    ~GlShader();
    GlShader(const GlShader&) = delete;
    GlShader& operator=(const GlShader&) = delete;

    // False with the compiler's or linker's log in error.
    bool Build(const char* vertexSource, const char* fragmentSource, std::string& error,
               Dialect dialect = Dialect::Desktop330);
    unsigned id() const { return program; }
    int Uniform(const char* name) const;
    void Release();
    static std::string Prefix(Dialect dialect, bool fragment);

private:
    unsigned program = 0;
};

} // namespace platform
