// The one-pass masked sprite shader on SDL's OpenGL renderer context.
//
// The sprite's quad goes down as SDL would draw it (the same corners and
// texture coordinates, through the projection SDL set for the frame). Where
// each pixel centre lies on every mask's cut texture is an affine map of the
// quad's corners, worked out per corner and interpolated, so the fragment
// shader only fetches the texel there (nearest) and compares it. The colour
// is the sprite's texel times the tint, as SDL's colour mods give it; a pixel
// the masks do not let through is discarded, so a covered pixel is exactly
// the sprite drawn unmasked and an uncovered one is left alone.
//
// SDL caches what it bound; this file saves and restores the program, the
// active texture unit, the unpacking and the blend settings, binds only
// units SDL does not use (8 and up), keeps the masks' coverage in textures of
// its own, and learns the GL names of SDL's textures through
// SDL_GL_BindTexture/SDL_GL_UnbindTexture, which leave SDL's cache asking
// for its own texture again.
#include "engine/draw/masked_shader.h"

#include <SDL_opengl.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "engine/draw/gl_calls.h"
#include "platform/log.h"

namespace ft::engine {
namespace {

constexpr GLint kFirstUnit = 8;

// What one program draws: how many masks, which of them take their whole
// texture (bit i for mask i), and whether the sprite shows inside them.
struct Variant {
    int masks = 1;
    unsigned whole = 0;
    bool inside = true;

    bool isWhole(int i) const { return (whole >> i & 1u) != 0; }
    // Programs are kept in one table, by this index.
    int index() const {
        return ((masks - 1) << (MaskedSpriteShader::kMaxMasks + 1)) | static_cast<int>(whole << 1) |
               (inside ? 1 : 0);
    }
};
constexpr int kVariants = MaskedSpriteShader::kMaxMasks << (MaskedSpriteShader::kMaxMasks + 1);

// Where the pixel lies on mask i's coverage is an affine map of the corner
// it comes from (the quads are flat and axis-aligned): onMask[i] = corner *
// map.xy + map.zw, worked out per corner and interpolated. For a mask that
// takes its whole texture it is the texture coordinate, sampled by nearest
// texel clamped to the edge, which is the transparent frame, so the fragment
// does one fetch and one compare; for a mask on part of its texture it is in
// texels, and the texel must lie in maskSource[i] (x, y, w, h, in the
// coverage's texels).
std::string vertexShader(const Variant& v) {
    std::string s = "#version 130\n#define MASKS " + std::to_string(v.masks) + R"(
uniform vec4 maskMap[MASKS];
out vec2 spriteCoord;
out vec2 onMask[MASKS];
void main() {
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
    spriteCoord = gl_MultiTexCoord0.xy;
    for (int i = 0; i < MASKS; ++i) {
        onMask[i] = gl_Vertex.xy * maskMap[i].xy + maskMap[i].zw;
    }
}
)";
    return s;
}

std::string fragmentShader(const Variant& v) {
    std::string s = "#version 130\n#define MASKS " + std::to_string(v.masks) + R"(
uniform sampler2D sprite;
uniform vec4 tint;
uniform vec4 maskSource[MASKS];
in vec2 spriteCoord;
in vec2 onMask[MASKS];
)";
    for (int i = 0; i < v.masks; ++i) {
        s += "uniform sampler2D mask" + std::to_string(i) + ";\n";
    }
    s += R"(
bool coversPart(sampler2D mask, vec2 texel, vec4 source) {
    vec2 t = floor(texel);
    if (any(lessThan(t, source.xy)) || any(greaterThanEqual(t, source.xy + source.zw))) {
        return false;
    }
    return texelFetch(mask, ivec2(t), 0).r > 0.5;
}

void main() {
    bool covered = false;
)";
    for (int i = 0; i < v.masks; ++i) {
        const std::string n = std::to_string(i);
        if (v.isWhole(i)) {
            s += "    covered = covered || texture(mask" + n + ", onMask[" + n + "]).r > 0.5;\n";
        } else {
            s += "    covered = covered || coversPart(mask" + n + ", onMask[" + n +
                 "], maskSource[" + n + "]);\n";
        }
    }
    s += v.inside ? "    if (!covered) {\n" : "    if (covered) {\n";
    return s + R"(        discard;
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
    GLint masks[MaskedSpriteShader::kMaxMasks] = {-1, -1, -1, -1};
    GLint maskMap = -1;
    GLint maskSource = -1;
};

// The texture size of an SDL texture, 0 x 0 when SDL does not know it.
void sizeOf(SDL_Texture* texture, int& w, int& h) {
    if (SDL_QueryTexture(texture, nullptr, nullptr, &w, &h) != 0 || w <= 0 || h <= 0) {
        w = h = 0;
    }
}

// onMask = corner * map.xy + map.zw for one mask drawn into the SDL pixels
// `dest` (scaled as the corners are): across the quad the texels of
// `source` from its first edge to its last (mirrored: the other way), in the
// coverage's texels (the mask's one further on, past the frame) or, divided
// by the coverage's size, as texture coordinates. Worked out in double so
// the only float roundings are the shader's.
void mapOnto(const ScreenQuad& m, float scaleX, float scaleY, double texW, double texH,
             float out[4]) {
    const double dest[2][2] = {
        {m.dest.x * static_cast<double>(scaleX), m.dest.w * static_cast<double>(scaleX)},
        {m.dest.y * static_cast<double>(scaleY), m.dest.h * static_cast<double>(scaleY)}};
    const double source[2][2] = {
        {static_cast<double>(m.source.x), static_cast<double>(m.source.w)},
        {static_cast<double>(m.source.y), static_cast<double>(m.source.h)}};
    const bool flipped[2] = {(m.flip & SDL_FLIP_HORIZONTAL) != 0,
                             (m.flip & SDL_FLIP_VERTICAL) != 0};
    const double size[2] = {texW, texH};
    for (int k = 0; k < 2; ++k) {
        const double perPixel = source[k][1] / dest[k][1];
        const double scale = flipped[k] ? -perPixel : perPixel;
        const double first = (flipped[k] ? source[k][0] + source[k][1] : source[k][0]) + 1.0;
        out[k] = static_cast<float>(scale / size[k]);
        out[k + 2] = static_cast<float>((first - dest[k][0] * scale) / size[k]);
    }
}

}  // namespace

struct MaskedSpriteShader::State {
    SDL_Renderer* renderer = nullptr;
    bool decided = false;
    bool usable = false;
    SDL_GLContext context = nullptr;
    Gl gl;
    // A transparent coverage being made, and the rows of one being updated.
    std::vector<std::uint8_t> bytes;
    // One program per Variant (by index); 0 until built.
    GLuint programs[kVariants] = {};
    Uniforms uniforms[kVariants];
    bool failed = false;

    bool decide();
    // The program for `v`, built when first asked for; 0 when it does not
    // build (logged once).
    GLuint program(const Variant& v);
    bool build(const Variant& v, std::string& why);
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
                build(Variant{}, why);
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

GLuint MaskedSpriteShader::State::program(const Variant& v) {
    GLuint& p = programs[v.index()];
    if (p == 0 && !failed) {
        std::string why;
        if (!build(v, why)) {
            failed = true;
            log::error("masked sprites: " + why + "; they are drawn in four blended passes");
        }
    }
    return p;
}

bool MaskedSpriteShader::State::build(const Variant& v, std::string& why) {
    const GLuint made = buildProgram(
        gl, {{GL_VERTEX_SHADER, vertexShader(v)}, {GL_FRAGMENT_SHADER, fragmentShader(v)}}, why);
    if (made == 0) {
        why = "the shader " + why;
        return false;
    }
    Uniforms& u = uniforms[v.index()];
    u.sprite = gl.GetUniformLocation(made, "sprite");
    u.tint = gl.GetUniformLocation(made, "tint");
    for (int i = 0; i < v.masks; ++i) {
        u.masks[i] = gl.GetUniformLocation(made, ("mask" + std::to_string(i)).c_str());
    }
    u.maskMap = gl.GetUniformLocation(made, "maskMap");
    u.maskSource = gl.GetUniformLocation(made, "maskSource");
    programs[v.index()] = made;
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

MaskCoverage::~MaskCoverage() {
    // Without its context the texture went with it.
    if (name_ != 0 && SDL_GL_GetCurrentContext() == context_) {
        deleteTextures_(1, &name_);
    }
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

bool MaskedSpriteShader::usable() {
    State& s = *state_;
    if (!s.decided) {
        s.decided = true;
        s.usable = s.decide();
    }
    return s.usable;
}

namespace {

// The unpacking SDL may have left set, put back as it was.
class SavedUnpacking {
public:
    explicit SavedUnpacking(const Gl& gl) : gl_(gl) {
        gl.GetIntegerv(GL_UNPACK_ALIGNMENT, &alignment_);
        gl.GetIntegerv(GL_UNPACK_ROW_LENGTH, &rowLength_);
        gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    }
    ~SavedUnpacking() {
        gl_.PixelStorei(GL_UNPACK_ALIGNMENT, alignment_);
        gl_.PixelStorei(GL_UNPACK_ROW_LENGTH, rowLength_);
    }
    SavedUnpacking(const SavedUnpacking&) = delete;
    SavedUnpacking& operator=(const SavedUnpacking&) = delete;

private:
    const Gl& gl_;
    GLint alignment_ = 4;
    GLint rowLength_ = 0;
};

}  // namespace

bool MaskedSpriteShader::updateCoverage(std::unique_ptr<MaskCoverage>& coverage, int width,
                                        int height, int low, int high, const std::uint8_t* rows) {
    State& s = *state_;
    if (!usable() || width <= 0 || height <= 0 || SDL_GL_GetCurrentContext() != s.context) {
        return false;
    }
    const Gl& gl = s.gl;
    const SavedProgram saved(gl);
    const SavedUnpacking unpacking(gl);
    gl.ActiveTexture(GL_TEXTURE0 + kFirstUnit);
    if (!coverage || coverage->width_ != width || coverage->height_ != height) {
        auto made = std::make_unique<MaskCoverage>();
        made->context_ = s.context;
        made->deleteTextures_ = gl.DeleteTextures;
        made->width_ = width;
        made->height_ = height;
        gl.GenTextures(1, &made->name_);
        gl.BindTexture(GL_TEXTURE_2D, made->name_);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        s.bytes.assign(static_cast<std::size_t>(width + 2) * static_cast<std::size_t>(height + 2),
                       0);
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_R8, width + 2, height + 2, 0, GL_RED, GL_UNSIGNED_BYTE,
                      s.bytes.data());
        coverage = std::move(made);
    } else {
        gl.BindTexture(GL_TEXTURE_2D, coverage->name_);
    }
    low = std::max(low, 0);
    high = std::min(high, height);
    if (high > low) {
        s.bytes.resize(static_cast<std::size_t>(high - low) * static_cast<std::size_t>(width));
        for (std::size_t i = 0; i < s.bytes.size(); ++i) {
            s.bytes[i] = rows[i * 4 + 3];
        }
        gl.TexSubImage2D(GL_TEXTURE_2D, 0, 1, low + 1, width, high - low, GL_RED, GL_UNSIGNED_BYTE,
                         s.bytes.data());
    }
    return true;
}

bool MaskedSpriteShader::draw(const ScreenQuad& sprite, const SDL_Color& tint,
                              const std::vector<ScreenQuad>& masks, bool inside) {
    State& s = *state_;
    if (!usable() || masks.empty() || masks.size() > static_cast<std::size_t>(kMaxMasks)) {
        return false;
    }
    const int count = static_cast<int>(masks.size());
    int texW = 0;
    int texH = 0;
    sizeOf(sprite.texture, texW, texH);
    if (texW == 0) {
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
    if (spriteName == 0) {
        return false;
    }

    // SDL scales what it draws by the renderer's scale; the quads here too.
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    SDL_RenderGetScale(s.renderer, &scaleX, &scaleY);
    Variant v;
    v.masks = count;
    v.inside = inside;
    float map[kMaxMasks * 4] = {};
    float source[kMaxMasks * 4] = {};
    for (int i = 0; i < count; ++i) {
        const ScreenQuad& m = masks[static_cast<std::size_t>(i)];
        if (m.coverage == nullptr) {
            return false;
        }
        const int maskW = m.coverage->width_;
        const int maskH = m.coverage->height_;
        if (m.source.x == 0 && m.source.y == 0 && m.source.w == maskW && m.source.h == maskH) {
            v.whole |= 1u << i;
            mapOnto(m, scaleX, scaleY, maskW + 2, maskH + 2, map + i * 4);
        } else {
            mapOnto(m, scaleX, scaleY, 1.0, 1.0, map + i * 4);
        }
        const float src[4] = {static_cast<float>(m.source.x + 1),
                              static_cast<float>(m.source.y + 1), static_cast<float>(m.source.w),
                              static_cast<float>(m.source.h)};
        std::memcpy(source + i * 4, src, sizeof src);
    }
    const GLuint program = s.program(v);
    if (program == 0) {
        return false;
    }

    gl.BindTexture(GL_TEXTURE_2D, spriteName);
    for (int i = 0; i < count; ++i) {
        const GLuint unit = static_cast<GLuint>(kFirstUnit + 1 + i);
        gl.ActiveTexture(GL_TEXTURE0 + unit);
        gl.BindTexture(GL_TEXTURE_2D, masks[static_cast<std::size_t>(i)].coverage->name_);
    }
    const Uniforms& u = s.uniforms[v.index()];
    gl.UseProgram(program);
    gl.Uniform1i(u.sprite, kFirstUnit);
    // As SDL hands its colour mods to GL: bytes read as c / 255.
    gl.Uniform4f(u.tint, static_cast<float>(tint.r) / 255.0f, static_cast<float>(tint.g) / 255.0f,
                 static_cast<float>(tint.b) / 255.0f, static_cast<float>(tint.a) / 255.0f);
    for (int i = 0; i < count; ++i) {
        gl.Uniform1i(u.masks[i], kFirstUnit + 1 + i);
    }
    gl.Uniform4fv(u.maskMap, count, map);
    if (u.maskSource >= 0) {
        gl.Uniform4fv(u.maskSource, count, source);
    }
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
