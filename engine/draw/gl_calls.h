// The OpenGL entry points the engine calls itself on the context of SDL's
// renderer (kernels on the GPU, the masked-sprite shader), looked up there
// through SDL, and building a program from shader sources.
#pragma once

#include <SDL.h>
#include <SDL_opengl.h>

#include <string>
#include <utility>
#include <vector>

namespace ft::engine {

// Entry points every user needs, and those of one user each.
#define FT_GL_COMMON_CALLS(X)                                                \
    X(PFNGLCREATESHADERPROC, CreateShader, glCreateShader)                   \
    X(PFNGLSHADERSOURCEPROC, ShaderSource, glShaderSource)                   \
    X(PFNGLCOMPILESHADERPROC, CompileShader, glCompileShader)                \
    X(PFNGLGETSHADERIVPROC, GetShaderiv, glGetShaderiv)                      \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog, glGetShaderInfoLog)       \
    X(PFNGLDELETESHADERPROC, DeleteShader, glDeleteShader)                   \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram, glCreateProgram)                \
    X(PFNGLATTACHSHADERPROC, AttachShader, glAttachShader)                   \
    X(PFNGLLINKPROGRAMPROC, LinkProgram, glLinkProgram)                      \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv, glGetProgramiv)                   \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog, glGetProgramInfoLog)    \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram, glDeleteProgram)                \
    X(PFNGLUSEPROGRAMPROC, UseProgram, glUseProgram)                         \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation, glGetUniformLocation) \
    X(PFNGLUNIFORM1IPROC, Uniform1i, glUniform1i)                            \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture, glActiveTexture)                \
    X(decltype(&glGetString), GetString, glGetString)                        \
    X(decltype(&glGetIntegerv), GetIntegerv, glGetIntegerv)                  \
    X(decltype(&glBindTexture), BindTexture, glBindTexture)                  \
    X(decltype(&glGetError), GetError, glGetError)                           \
    X(decltype(&glGenTextures), GenTextures, glGenTextures)                  \
    X(decltype(&glDeleteTextures), DeleteTextures, glDeleteTextures)         \
    X(decltype(&glTexParameteri), TexParameteri, glTexParameteri)            \
    X(decltype(&glTexImage2D), TexImage2D, glTexImage2D)                     \
    X(decltype(&glTexSubImage2D), TexSubImage2D, glTexSubImage2D)            \
    X(decltype(&glPixelStorei), PixelStorei, glPixelStorei)

#define FT_GL_COMPUTE_CALLS(X)                                                     \
    X(PFNGLBINDIMAGETEXTUREPROC, BindImageTexture, glBindImageTexture)             \
    X(PFNGLDISPATCHCOMPUTEPROC, DispatchCompute, glDispatchCompute)                \
    X(PFNGLMEMORYBARRIERPROC, MemoryBarrier, glMemoryBarrier)                      \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers, glGenFramebuffers)                \
    X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers, glDeleteFramebuffers)       \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer, glBindFramebuffer)                \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D, glFramebufferTexture2D) \
    X(PFNGLTEXSTORAGE2DPROC, TexStorage2D, glTexStorage2D)                         \
    X(decltype(&glReadPixels), ReadPixels, glReadPixels)

#define FT_GL_DRAW_CALLS(X)                                                           \
    X(PFNGLUNIFORM4FPROC, Uniform4f, glUniform4f)                                     \
    X(PFNGLUNIFORM4FVPROC, Uniform4fv, glUniform4fv)                                  \
    X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate, glBlendFuncSeparate)             \
    X(PFNGLBLENDEQUATIONSEPARATEPROC, BlendEquationSeparate, glBlendEquationSeparate) \
    X(decltype(&glIsEnabled), IsEnabled, glIsEnabled)                                 \
    X(decltype(&glEnable), Enable, glEnable)                                          \
    X(decltype(&glDisable), Disable, glDisable)                                       \
    X(decltype(&glBegin), Begin, glBegin)                                             \
    X(decltype(&glEnd), End, glEnd)                                                   \
    X(decltype(&glTexCoord2f), TexCoord2f, glTexCoord2f)                              \
    X(decltype(&glVertex2f), Vertex2f, glVertex2f)

struct GlCalls {
#define FT_GL_MEMBER(Type, Name, Symbol) Type Name = nullptr;
    FT_GL_COMMON_CALLS(FT_GL_MEMBER)
    FT_GL_COMPUTE_CALLS(FT_GL_MEMBER)
    FT_GL_DRAW_CALLS(FT_GL_MEMBER)
#undef FT_GL_MEMBER

    // Look up the common entry points and those of compute kernels, or of
    // drawing; false when one of them is missing on the current context.
    bool loadForCompute();
    bool loadForDrawing();
};

// Compiles each (stage, source) and links them; 0 with `why` set when a
// stage does not compile or the program does not link.
GLuint buildProgram(const GlCalls& gl, const std::vector<std::pair<GLenum, std::string>>& stages,
                    std::string& why);

// The program and texture unit SDL's renderer expects to find on its
// context, saved on construction and put back on destruction; each of our
// GL passes keeps one beside the other state it changes.
class SavedProgram {
public:
    explicit SavedProgram(const GlCalls& gl) : gl_(gl) {
        gl.GetIntegerv(GL_CURRENT_PROGRAM, &program_);
        gl.GetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture_);
    }
    ~SavedProgram() {
        gl_.UseProgram(static_cast<GLuint>(program_));
        gl_.ActiveTexture(static_cast<GLenum>(activeTexture_));
    }
    SavedProgram(const SavedProgram&) = delete;
    SavedProgram& operator=(const SavedProgram&) = delete;

private:
    const GlCalls& gl_;
    GLint program_ = 0;
    GLint activeTexture_ = GL_TEXTURE0;
};

}  // namespace ft::engine
