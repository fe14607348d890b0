// Looking up OpenGL entry points on the current context, and building programs.
#include "engine/draw/gl_calls.h"

namespace ft::engine {
namespace {

// Fills a GlCalls table from the current context and turns shader sources into a linked program.
// The load methods expand the header's call lists into one lookUp per entry, so an entry added to
// a list is looked up without a change here. A load must come before buildProgram, which calls
// through the table's pointers.
template <class Fn>
void lookUp(Fn& fn, const char* name, bool& all) {
    fn = reinterpret_cast<Fn>(SDL_GL_GetProcAddress(name));
    // A missing entry makes the result false, but the remaining ones are still looked up.
    all = all && fn != nullptr;
}

}  // namespace

#define FT_GL_LOOK_UP(Type, Name, Symbol) lookUp(Name, #Symbol, all);

bool GlCalls::loadForCompute() {
    bool all = true;
    FT_GL_COMMON_CALLS(FT_GL_LOOK_UP)
    FT_GL_COMPUTE_CALLS(FT_GL_LOOK_UP)
    return all;
}

bool GlCalls::loadForDrawing() {
    bool all = true;
    FT_GL_COMMON_CALLS(FT_GL_LOOK_UP)
    FT_GL_DRAW_CALLS(FT_GL_LOOK_UP)
    return all;
}

#undef FT_GL_LOOK_UP

GLuint buildProgram(const GlCalls& gl, const std::vector<std::pair<GLenum, std::string>>& stages,
                    std::string& why) {
    char info[1024] = {};
    std::vector<GLuint> shaders;
    auto dropShaders = [&] {
        for (const GLuint shader : shaders) {
            gl.DeleteShader(shader);
        }
    };
    for (const auto& [stage, source] : stages) {
        const GLuint shader = gl.CreateShader(stage);
        const char* text = source.c_str();
        gl.ShaderSource(shader, 1, &text, nullptr);
        gl.CompileShader(shader);
        // Listed before its status is checked, so that dropShaders also deletes the shader that
        // failed.
        shaders.push_back(shader);
        GLint ok = GL_FALSE;
        gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (ok != GL_TRUE) {
            gl.GetShaderInfoLog(shader, sizeof info, nullptr, info);
            why = std::string("does not compile (") + info + ")";
            dropShaders();
            return 0;
        }
    }
    const GLuint program = gl.CreateProgram();
    for (const GLuint shader : shaders) {
        gl.AttachShader(program, shader);
    }
    gl.LinkProgram(program);
    // GL keeps an attached shader alive until its program is deleted, so the shaders can go here
    // whether or not the link succeeded.
    dropShaders();
    GLint ok = GL_FALSE;
    gl.GetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        gl.GetProgramInfoLog(program, sizeof info, nullptr, info);
        why = std::string("does not link (") + info + ")";
        gl.DeleteProgram(program);
        return 0;
    }
    return program;
}

}  // namespace ft::engine
