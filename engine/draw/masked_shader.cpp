// The one-pass masked sprite shader on SDL's OpenGL renderer context.
//
// The sprite's quad goes down as SDL would draw it (the same corners and
// texture coordinates, through the projection SDL set for the frame), and the
// fragment shader finds under each pixel centre the texel of every mask's cut
// texture the way nearest sampling of that mask's own quad would. The colour
// is the sprite's texel times the tint, as SDL's colour mods give it; alpha
// is multiplied by the coverage (0 or 1), so a covered pixel is exactly the
// sprite drawn unmasked and an uncovered one is left alone.
//
// SDL caches what it bound; this file saves and restores the program, the
// active texture unit and the blend settings, binds only units SDL does not
// use (8 and up), and learns the GL names of SDL's textures through
// SDL_GL_BindTexture/SDL_GL_UnbindTexture, which leave SDL's cache asking
// for its own texture again.
#include "engine/draw/masked_shader.h"

#include <SDL_opengl.h>

#include <cstring>
#include <string>
#include <utility>

#include "engine/draw/gl_calls.h"
#include "platform/log.h"

namespace ft::engine {
namespace {

constexpr GLint kFirstUnit = 8;

// The shaders for `masks` masks (1 to kMaxMasks). Mask i lands on
// maskDest[i] (SDL pixels, y down) and takes the texels maskSource[i];
// maskFlip[i] mirrors it across (x) and puts texel row 0 at the bottom (y).
// Where the pixel lies on each mask's quad (0..1 across it) is worked out
// per corner and interpolated, which is exact for these flat quads.
std::string vertexShader(int masks) {
    std::string s = "#version 130\n#define MASKS " + std::to_string(masks) + R"(
uniform vec4 maskDest[MASKS];
out vec2 spriteCoord;
out vec2 onMask[MASKS];
void main() {
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
    spriteCoord = gl_MultiTexCoord0.xy;
)";
    for (int i = 0; i < masks; ++i) {
        const std::string n = std::to_string(i);
        s += "    onMask[" + n + "] = (gl_Vertex.xy - maskDest[" + n + "].xy) / maskDest[" + n +
             "].zw;\n";
    }
    return s + "}\n";
}

std::string fragmentShader(int masks) {
    std::string s = "#version 130\n#define MASKS " + std::to_string(masks) + R"(
uniform sampler2D sprite;
uniform vec4 tint;
uniform bool inside;
uniform vec4 maskSource[MASKS];
uniform ivec2 maskFlip[MASKS];
in vec2 spriteCoord;
in vec2 onMask[MASKS];
)";
    for (int i = 0; i < masks; ++i) {
        s += "uniform sampler2D mask" + std::to_string(i) + ";\n";
    }
    s += R"(
bool covers(sampler2D mask, vec2 f, vec4 source, ivec2 flip) {
    if (f.x < 0.0 || f.y < 0.0 || f.x >= 1.0 || f.y >= 1.0) {
        return false;
    }
    if (flip.x != 0) {
        f.x = 1.0 - f.x;
    }
    if (flip.y != 0) {
        f.y = 1.0 - f.y;
    }
    vec2 t = clamp(floor(source.xy + f * source.zw), source.xy, source.xy + source.zw - 1.0);
    return texelFetch(mask, ivec2(t), 0).a > 0.5;
}

void main() {
    bool any = false;
)";
    for (int i = 0; i < masks; ++i) {
        const std::string n = std::to_string(i);
        s += "    any = any || covers(mask" + n + ", onMask[" + n + "], maskSource[" + n +
             "], maskFlip[" + n + "]);\n";
    }
    return s + R"(    if (any != inside) {
        discard;
    }
    gl_FragColor = texture(sprite, spriteCoord) * tint;
}
)";
}

using Gl = GlCalls;

// What SDL expects to find on its context, put back when the draw is done.
class SavedState {
public:
    explicit SavedState(const Gl& gl) : program_(gl), gl_(gl) {
        blend_ = gl.IsEnabled(GL_BLEND);
        gl.GetIntegerv(GL_BLEND_SRC_RGB, &srcRgb_);
        gl.GetIntegerv(GL_BLEND_DST_RGB, &dstRgb_);
        gl.GetIntegerv(GL_BLEND_SRC_ALPHA, &srcAlpha_);
        gl.GetIntegerv(GL_BLEND_DST_ALPHA, &dstAlpha_);
        gl.GetIntegerv(GL_BLEND_EQUATION_RGB, &equationRgb_);
        gl.GetIntegerv(GL_BLEND_EQUATION_ALPHA, &equationAlpha_);
    }
    ~SavedState() {
        if (blend_) {
            gl_.Enable(GL_BLEND);
        } else {
            gl_.Disable(GL_BLEND);
        }
        gl_.BlendFuncSeparate(static_cast<GLenum>(srcRgb_), static_cast<GLenum>(dstRgb_),
                              static_cast<GLenum>(srcAlpha_), static_cast<GLenum>(dstAlpha_));
        gl_.BlendEquationSeparate(static_cast<GLenum>(equationRgb_),
                                  static_cast<GLenum>(equationAlpha_));
    }
    SavedState(const SavedState&) = delete;
    SavedState& operator=(const SavedState&) = delete;

private:
    SavedProgram program_;
    const Gl& gl_;
    GLboolean blend_ = GL_FALSE;
    GLint srcRgb_ = GL_ONE;
    GLint dstRgb_ = GL_ZERO;
    GLint srcAlpha_ = GL_ONE;
    GLint dstAlpha_ = GL_ZERO;
    GLint equationRgb_ = GL_FUNC_ADD;
    GLint equationAlpha_ = GL_FUNC_ADD;
};

struct Uniforms {
    GLint sprite = -1;
    GLint tint = -1;
    GLint inside = -1;
    GLint masks[MaskedSpriteShader::kMaxMasks] = {-1, -1, -1, -1};
    GLint maskDest = -1;
    GLint maskSource = -1;
    GLint maskFlip = -1;
};

}  // namespace

struct MaskedSpriteShader::State {
    SDL_Renderer* renderer = nullptr;
    bool decided = false;
    bool usable = false;
    SDL_GLContext context = nullptr;
    Gl gl;
    // One program per mask count (index count - 1); 0 until built.
    GLuint programs[kMaxMasks] = {};
    Uniforms uniforms[kMaxMasks];
    bool failed = false;

    bool decide();
    // The program for `masks` masks, built when first asked for; 0 when it
    // does not build (logged once).
    GLuint program(int masks);
    bool build(int masks, std::string& why);
    // The GL name of an SDL texture, 0 when it is not a plain 2D texture
    // that covers its whole GL texture.
    GLuint nameOf(SDL_Texture* texture);
};

bool MaskedSpriteShader::State::decide() {
    std::string why;
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strcmp(info.name, "opengl") != 0) {
        why = std::string("the renderer is SDL's ") + (info.name ? info.name : "?");
    } else {
        // What SDL queued runs first, so its context is current.
        SDL_RenderFlush(renderer);
        context = SDL_GL_GetCurrentContext();
        if (context == nullptr) {
            why = "no OpenGL context is current";
        } else if (!gl.loadForDrawing()) {
            why = "the OpenGL context lacks shader entry points";
        } else {
            GLint major = 0;
            gl.GetIntegerv(GL_MAJOR_VERSION, &major);
            if (major < 3) {
                why = "OpenGL " + std::to_string(major) + " has no GLSL 1.30";
            } else {
                build(1, why);
            }
        }
    }
    if (why.empty()) {
        log::info("masked sprites are drawn in one pass by a shader");
        return true;
    }
    log::info("masked sprites are drawn in four blended passes (" + why + ")");
    return false;
}

GLuint MaskedSpriteShader::State::program(int masks) {
    GLuint& p = programs[masks - 1];
    if (p == 0 && !failed) {
        std::string why;
        if (!build(masks, why)) {
            failed = true;
            log::error("masked sprites: " + why + "; they are drawn in four blended passes");
        }
    }
    return p;
}

bool MaskedSpriteShader::State::build(int masks, std::string& why) {
    const GLuint made = buildProgram(
        gl, {{GL_VERTEX_SHADER, vertexShader(masks)}, {GL_FRAGMENT_SHADER, fragmentShader(masks)}},
        why);
    if (made == 0) {
        why = "the shader " + why;
        return false;
    }
    Uniforms& u = uniforms[masks - 1];
    u.sprite = gl.GetUniformLocation(made, "sprite");
    u.tint = gl.GetUniformLocation(made, "tint");
    u.inside = gl.GetUniformLocation(made, "inside");
    for (int i = 0; i < masks; ++i) {
        u.masks[i] = gl.GetUniformLocation(made, ("mask" + std::to_string(i)).c_str());
    }
    u.maskDest = gl.GetUniformLocation(made, "maskDest");
    u.maskSource = gl.GetUniformLocation(made, "maskSource");
    u.maskFlip = gl.GetUniformLocation(made, "maskFlip");
    programs[masks - 1] = made;
    return true;
}

GLuint MaskedSpriteShader::State::nameOf(SDL_Texture* texture) {
    float texW = 0.0f;
    float texH = 0.0f;
    if (SDL_GL_BindTexture(texture, &texW, &texH) != 0) {
        return 0;
    }
    GLint name = 0;
    gl.GetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    SDL_GL_UnbindTexture(texture);
    return texW == 1.0f && texH == 1.0f ? static_cast<GLuint>(name) : 0;
}

MaskedSpriteShader::MaskedSpriteShader(SDL_Renderer* renderer) : state_(std::make_unique<State>()) {
    state_->renderer = renderer;
}

MaskedSpriteShader::~MaskedSpriteShader() {
    if (SDL_GL_GetCurrentContext() != state_->context) {
        return;  // the context took its programs with it
    }
    for (const GLuint p : state_->programs) {
        if (p != 0) {
            state_->gl.DeleteProgram(p);
        }
    }
}

bool MaskedSpriteShader::draw(const ScreenQuad& sprite, const SDL_Color& tint,
                              const std::vector<ScreenQuad>& masks, bool inside) {
    State& s = *state_;
    if (!s.decided) {
        s.decided = true;
        s.usable = s.decide();
    }
    if (!s.usable || masks.empty() || masks.size() > static_cast<std::size_t>(kMaxMasks)) {
        return false;
    }
    const int count = static_cast<int>(masks.size());
    int texW = 0;
    int texH = 0;
    if (SDL_QueryTexture(sprite.texture, nullptr, nullptr, &texW, &texH) != 0 || texW <= 0 ||
        texH <= 0) {
        return false;
    }
    // A draw that covers no pixel makes SDL set its projection for the
    // current target; running the queue leaves it on the context.
    const SDL_Vertex none[3] = {};
    SDL_RenderGeometry(s.renderer, nullptr, none, 3, nullptr, 0);
    SDL_RenderFlush(s.renderer);
    if (SDL_GL_GetCurrentContext() != s.context) {
        return false;
    }

    const Gl& gl = s.gl;
    const SavedState saved(gl);
    gl.ActiveTexture(GL_TEXTURE0 + kFirstUnit);
    const GLuint spriteName = s.nameOf(sprite.texture);
    GLuint maskNames[kMaxMasks] = {};
    for (std::size_t i = 0; i < masks.size(); ++i) {
        maskNames[i] = s.nameOf(masks[i].texture);
        if (maskNames[i] == 0) {
            return false;
        }
    }
    if (spriteName == 0) {
        return false;
    }
    gl.BindTexture(GL_TEXTURE_2D, spriteName);
    for (std::size_t i = 0; i < masks.size(); ++i) {
        gl.ActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + kFirstUnit + 1 + static_cast<int>(i)));
        gl.BindTexture(GL_TEXTURE_2D, maskNames[i]);
    }

    // SDL scales what it draws by the renderer's scale; the quads here too.
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    SDL_RenderGetScale(s.renderer, &scaleX, &scaleY);
    const GLuint program = s.program(count);
    if (program == 0) {
        return false;
    }
    const Uniforms& u = s.uniforms[count - 1];
    gl.UseProgram(program);
    gl.Uniform1i(u.sprite, kFirstUnit);
    // As SDL hands its colour mods to GL: bytes read as c / 255.
    gl.Uniform4f(u.tint, static_cast<float>(tint.r) / 255.0f, static_cast<float>(tint.g) / 255.0f,
                 static_cast<float>(tint.b) / 255.0f, static_cast<float>(tint.a) / 255.0f);
    gl.Uniform1i(u.inside, inside ? 1 : 0);
    float dest[kMaxMasks * 4] = {};
    float source[kMaxMasks * 4] = {};
    GLint flip[kMaxMasks * 2] = {};
    for (std::size_t i = 0; i < masks.size(); ++i) {
        const ScreenQuad& m = masks[i];
        gl.Uniform1i(u.masks[i], kFirstUnit + 1 + static_cast<GLint>(i));
        const float d[4] = {m.dest.x * scaleX, m.dest.y * scaleY, m.dest.w * scaleX,
                            m.dest.h * scaleY};
        const float src[4] = {static_cast<float>(m.source.x), static_cast<float>(m.source.y),
                              static_cast<float>(m.source.w), static_cast<float>(m.source.h)};
        std::memcpy(dest + i * 4, d, sizeof d);
        std::memcpy(source + i * 4, src, sizeof src);
        flip[i * 2] = (m.flip & SDL_FLIP_HORIZONTAL) != 0 ? 1 : 0;
        flip[i * 2 + 1] = (m.flip & SDL_FLIP_VERTICAL) != 0 ? 1 : 0;
    }
    gl.Uniform4fv(u.maskDest, count, dest);
    gl.Uniform4fv(u.maskSource, count, source);
    gl.Uniform2iv(u.maskFlip, count, flip);
    // SDL's alpha blending, as the sprite unmasked gets it.
    gl.Enable(GL_BLEND);
    gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl.BlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);

    // The corners and texture coordinates SDL gives the same copy.
    float minU = static_cast<float>(sprite.source.x) / static_cast<float>(texW);
    float maxU = static_cast<float>(sprite.source.x + sprite.source.w) / static_cast<float>(texW);
    float minV = static_cast<float>(sprite.source.y) / static_cast<float>(texH);
    float maxV = static_cast<float>(sprite.source.y + sprite.source.h) / static_cast<float>(texH);
    if ((sprite.flip & SDL_FLIP_HORIZONTAL) != 0) {
        std::swap(minU, maxU);
    }
    if ((sprite.flip & SDL_FLIP_VERTICAL) != 0) {
        std::swap(minV, maxV);
    }
    const float left = sprite.dest.x * scaleX;
    const float top = sprite.dest.y * scaleY;
    const float right = (sprite.dest.x + sprite.dest.w) * scaleX;
    const float bottom = (sprite.dest.y + sprite.dest.h) * scaleY;
    gl.Begin(GL_TRIANGLE_STRIP);
    gl.TexCoord2f(minU, minV);
    gl.Vertex2f(left, top);
    gl.TexCoord2f(maxU, minV);
    gl.Vertex2f(right, top);
    gl.TexCoord2f(minU, maxV);
    gl.Vertex2f(left, bottom);
    gl.TexCoord2f(maxU, maxV);
    gl.Vertex2f(right, bottom);
    gl.End();
    return true;
}

}  // namespace ft::engine
