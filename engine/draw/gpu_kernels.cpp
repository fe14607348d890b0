// The GPU executor of kernel programs: compute shaders on the renderer's
// OpenGL context, which SDL's renderer shares. Everything this file binds
// on that context goes back as it was before SDL draws again: the program,
// the active texture unit, the framebuffers, the pixel-store settings; and
// it binds its textures on units SDL does not use.
#include "engine/draw/gpu_kernels.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/draw/gl_calls.h"
#include "engine/draw/renderer.h"
#include "platform/log.h"
#include "platform/ref.h"
#include "platform/render_target.h"
#include "platform/texture.h"

namespace ft::engine {
namespace {

// SDL's renderer uses units 0 to 2 (planar video); kernels start here.
constexpr GLint kFirstUnit = 8;

using Gl = GlCalls;

// A GL texture standing for a texture or a render target of the game.
struct GlImage {
    Ref<Trackable> owner;  // the game's texture or target, to notice it going
    GLuint name = 0;
    int width = 0;
    int height = 0;
    std::uint64_t version = 0;  // of the texture last uploaded; targets: 0
};

// A name of 0 with failed unset means the program was not built yet; failed stops a broken kernel
// from being compiled and logged again on each dispatch.
struct GlProgram {
    GLuint name = 0;
    bool failed = false;
};

// Saves what SDL's renderer expects to find, and puts it back.
class SavedState {
public:
    // program_ is declared first, so the current program and texture unit are read before the
    // rest.
    explicit SavedState(const Gl& gl) : program_(gl), gl_(gl) {
        gl.GetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer_);
        gl.GetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer_);
        gl.GetIntegerv(GL_PACK_ALIGNMENT, &packAlignment_);
        gl.GetIntegerv(GL_UNPACK_ALIGNMENT, &unpackAlignment_);
        gl.GetIntegerv(GL_UNPACK_ROW_LENGTH, &unpackRowLength_);
        gl.GetIntegerv(GL_PACK_ROW_LENGTH, &packRowLength_);
        // Screenshots leave a row length behind: ours are tightly packed.
        for (GLenum skip : {GL_PACK_SKIP_ROWS, GL_PACK_SKIP_PIXELS, GL_UNPACK_SKIP_ROWS,
                            GL_UNPACK_SKIP_PIXELS, GL_PACK_ROW_LENGTH, GL_UNPACK_ROW_LENGTH}) {
            // The row lengths were read above, so zeroing them here loses nothing. Zero means that
            // rows are as long as the picture is wide.
            gl.PixelStorei(skip, 0);
        }
    }
    // Runs on every way out of a dispatch once the state was saved, including a failed shader
    // build. The program and texture unit follow after this body, when program_ is destroyed.
    ~SavedState() {
        gl_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawFramebuffer_));
        gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFramebuffer_));
        gl_.PixelStorei(GL_PACK_ALIGNMENT, packAlignment_);
        gl_.PixelStorei(GL_UNPACK_ALIGNMENT, unpackAlignment_);
        gl_.PixelStorei(GL_UNPACK_ROW_LENGTH, unpackRowLength_);
        gl_.PixelStorei(GL_PACK_ROW_LENGTH, packRowLength_);
    }
    SavedState(const SavedState&) = delete;
    SavedState& operator=(const SavedState&) = delete;

private:
    SavedProgram program_;
    const Gl& gl_;
    GLint drawFramebuffer_ = 0;
    GLint readFramebuffer_ = 0;
    GLint packAlignment_ = 4;
    GLint unpackAlignment_ = 4;
    GLint unpackRowLength_ = 0;
    GLint packRowLength_ = 0;
};

// Per engine: where its kernels run, and the GL objects made for them.
class GpuKernels {
public:
    // Makes no GL calls: deleting the GL objects is left to release(), which needs the context to
    // be current.
    ~GpuKernels() = default;

    bool ready(Engine& engine);
    bool dispatch(Engine& engine, const GpuDispatch& d);
    void release();

private:
    bool decide(Engine& engine);
    GLuint program(const std::string& kernel, const std::string& glsl);
    GlImage* image(Trackable& owner, int width, int height);
    bool upload(GlImage& image, const std::uint8_t* bytes);

    // Set by the first ready() and never cleared, so the choice between GPU and CPU is made and
    // logged once.
    bool decided_ = false;
    bool onGpu_ = false;
    // The context the GL names below belong to; they mean nothing on another one.
    SDL_GLContext context_ = nullptr;
    Gl gl_;
    std::map<std::string, GlProgram, std::less<>> programs_;
    std::vector<std::unique_ptr<GlImage>> images_;  // kept in place: dispatches hold pointers
    GLuint framebuffer_ = 0;
};

// Decides on the first call, then checks on each later one that the context is still there. Once
// onGpu_ is false it stays so, and the kernels remain on the CPU.
bool GpuKernels::ready(Engine& engine) {
    if (!decided_) {
        decided_ = true;
        onGpu_ = decide(engine);
        if (onGpu_) {
            log::info(std::string("kernels run on the GPU (OpenGL compute on ") +
                      reinterpret_cast<const char*>(gl_.GetString(GL_RENDERER)) + ")");
        }
    }
    if (!onGpu_) {
        return false;
    }
    // The context goes with the renderer; without it, nothing runs here any more.
    if (activateRendererContext(engine) == nullptr || SDL_GL_GetCurrentContext() != context_) {
        log::error("kernels: the renderer's OpenGL context is gone; kernels run on the CPU");
        onGpu_ = false;
        // The GL names are only forgotten, not deleted, because the context that owned them is no
        // longer current.
        images_.clear();
        programs_.clear();
        return false;
    }
    return true;
}

// The tests build on each other: entry points can be looked up only with a context current, and
// the version can be read only through entry points already loaded. The first failure sets `why`,
// and an empty `why` means the GPU can be used.
bool GpuKernels::decide(Engine& engine) {
    const KernelMode mode = engine.config().kernels;
    if (mode == KernelMode::Cpu) {
        log::info("kernels run on the CPU");
        return false;
    }
    std::string why;
    context_ = activateRendererContext(engine);
    if (context_ == nullptr) {
        why = "the renderer has no OpenGL context";
    } else if (!gl_.loadForCompute()) {
        why = "the OpenGL context lacks compute entry points";
    } else {
        GLint major = 0;
        GLint minor = 0;
        gl_.GetIntegerv(GL_MAJOR_VERSION, &major);
        gl_.GetIntegerv(GL_MINOR_VERSION, &minor);
        const char* version = reinterpret_cast<const char*>(gl_.GetString(GL_VERSION));
        const bool es = version != nullptr && std::strstr(version, "OpenGL ES") != nullptr;
        // Desktop OpenGL 4.3 is the least accepted: 4.2 fails on the minor number, 4.6 passes, and
        // ES is refused whatever its version.
        if (es || major < 4 || (major == 4 && minor < 3)) {
            why = std::string("OpenGL ") + (version ? version : "?") +
                  " has no GLSL 4.30 compute shaders";
        }
    }
    if (why.empty()) {
        return true;
    }
    // Someone who asked for the GPU gets a warning; otherwise falling back to the CPU is ordinary
    // and only noted.
    if (mode == KernelMode::Gpu) {
        log::warning("--kernels gpu: " + why + "; kernels run on the CPU");
    } else {
        log::info("kernels run on the CPU (" + why + ")");
    }
    return false;
}

// Programs are cached by kernel name alone and `glsl` is read only on the first build, so a name
// must stand for the same source each time.
GLuint GpuKernels::program(const std::string& kernel, const std::string& glsl) {
    GlProgram& p = programs_[kernel];
    if (p.name != 0 || p.failed) {
        return p.name;
    }
    std::string why;
    const GLuint program = buildProgram(gl_, {{GL_COMPUTE_SHADER, glsl}}, why);
    if (program == 0) {
        log::error("kernel \"" + kernel + "\": its compute shader " + why + "; it runs on the CPU");
        p.failed = true;
        return 0;
    }
    p.name = program;
    return program;
}

// Finds the GL texture of an owner or makes one. A new one is left bound on the active unit, while
// one found is not bound, so callers select the unit first and bind afterwards.
GlImage* GpuKernels::image(Trackable& owner, int width, int height) {
    // Textures and targets that went take their GL textures with them.
    std::erase_if(images_, [this](const std::unique_ptr<GlImage>& i) {
        if (i->owner.get() == nullptr) {
            gl_.DeleteTextures(1, &i->name);
            return true;
        }
        return false;
    });
    for (const auto& i : images_) {
        // Size is part of the match because storage made by TexStorage2D cannot be resized: an
        // owner that changes size gets a new GL texture, and the former one stays until the owner
        // goes.
        if (i->owner.get() == &owner && i->width == width && i->height == height) {
            return i.get();
        }
    }
    auto made = std::make_unique<GlImage>();
    made->owner.reset(&owner);
    made->width = width;
    made->height = height;
    gl_.GenTextures(1, &made->name);
    gl_.BindTexture(GL_TEXTURE_2D, made->name);
    // GL refuses a zero-sized texture, so an empty picture gets one texel; its recorded size stays
    // 0, which makes upload() skip it.
    gl_.TexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, std::max(width, 1), std::max(height, 1));
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    images_.push_back(std::move(made));
    return images_.back().get();
}

// Replaces the whole picture on the active unit. RGBA8 rows are always a multiple of four bytes,
// so an alignment of 4 adds no padding.
bool GpuKernels::upload(GlImage& image, const std::uint8_t* bytes) {
    if (image.width == 0 || image.height == 0) {
        return true;
    }
    gl_.BindTexture(GL_TEXTURE_2D, image.name);
    gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl_.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    gl_.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE,
                      bytes);
    return true;
}

// False means that nothing was dispatched and no target changed: there is no source, the GPU is
// not in use, or the program did not build. Otherwise the targets' own texels hold the results on
// return.
bool GpuKernels::dispatch(Engine& engine, const GpuDispatch& d) {
    if (d.glsl.empty() || !ready(engine)) {
        return false;
    }
    // Must come after ready(), which makes the context current, and before the first binding
    // below.
    SavedState saved(gl_);
    const GLuint prog = program(d.kernel, d.glsl);
    if (prog == 0) {
        return false;
    }
    gl_.UseProgram(prog);
    std::vector<std::pair<GlImage*, RenderTarget*>> written;
    GLint unit = kFirstUnit;
    // Image units are numbered apart from texture units. Slots of texture, target, texture use
    // texture units 8, 9 and 10, while the target's image unit is 0.
    GLuint imageUnit = 0;
    for (const GpuSlot& slot : d.slots) {
        const std::string name(slot.name);
        // A uniform the shader does not use gives -1, which Uniform1i ignores.
        const GLint location = gl_.GetUniformLocation(prog, name.c_str());
        if (slot.texture != nullptr) {
            const Texture& t = *slot.texture;
            // A new GL texture is made on the slot's own unit, bound there.
            gl_.ActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
            // The const is cast away only so that a Ref can watch the texture; its texels are just
            // read.
            GlImage* img = image(const_cast<Texture&>(t), t.width(), t.height());
            // An unchanged texture is uploaded once and reused by later dispatches; targets have
            // no such check and are sent every time.
            if (img->version != t.version()) {
                upload(*img, t.uploadedBytes().data());
                img->version = t.version();
            }
            gl_.BindTexture(GL_TEXTURE_2D, img->name);
            gl_.Uniform1i(location, unit);
            ++unit;
        } else if (slot.target != nullptr) {
            RenderTarget& t = *slot.target;
            gl_.ActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
            GlImage* img = image(t, t.width(), t.height());
            // The kernel may read what the target holds, and leaves the
            // texels outside its groups alone: start from the target's texels.
            upload(*img, t.texels().data());
            // The format must agree with the RGBA8 storage made in image() and with the layout the
            // kernel declares.
            gl_.BindImageTexture(imageUnit, img->name, 0, GL_FALSE, 0, GL_READ_WRITE, GL_RGBA8);
            gl_.Uniform1i(location, static_cast<GLint>(imageUnit));
            written.emplace_back(img, &t);
            ++imageUnit;
            ++unit;
        }
    }
    gl_.DispatchCompute(static_cast<GLuint>(d.groupsX), static_cast<GLuint>(d.groupsY),
                        static_cast<GLuint>(d.groupsZ));
    // Shader image writes are not ordered with other GL work by themselves. The first bit makes
    // them visible to the read-back through the framebuffer, the second to later uploads into the
    // same textures.
    gl_.MemoryBarrier(GL_FRAMEBUFFER_BARRIER_BIT | GL_TEXTURE_UPDATE_BARRIER_BIT);

    // Read back the dispatched region of every target; the rest is as it was.
    if (framebuffer_ == 0) {
        gl_.GenFramebuffers(1, &framebuffer_);
    }
    gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    gl_.PixelStorei(GL_PACK_ALIGNMENT, 4);
    for (auto& [img, target] : written) {
        // Groups may reach past the edge: 10 groups of 8 cover 80 texels, cut to 75 on a target 75
        // wide. The product is taken in long long so that it cannot overflow an int.
        const long long w =
            std::min<long long>(static_cast<long long>(d.groupsX) * d.group[0], img->width);
        const long long h =
            std::min<long long>(static_cast<long long>(d.groupsY) * d.group[1], img->height);
        if (w <= 0 || h <= 0) {
            continue;
        }
        gl_.FramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                                 img->name, 0);
        std::vector<std::uint8_t>& texels = target->texels();
        // Full-width rows lie in the target just as GL writes them, so they are read straight into
        // place, and rows from h on stay untouched.
        if (w == img->width) {
            gl_.ReadPixels(0, 0, static_cast<GLsizei>(w), static_cast<GLsizei>(h), GL_RGBA,
                           GL_UNSIGNED_BYTE, texels.data());
        } else {
            // A narrower region is read tightly packed and copied row by row, which spares the
            // texels to its right. With w 64 in a target 100 wide, row 2 moves from byte 512 of
            // the region to byte 800 of the target.
            std::vector<std::uint8_t> region(static_cast<std::size_t>(w * h * 4));
            gl_.ReadPixels(0, 0, static_cast<GLsizei>(w), static_cast<GLsizei>(h), GL_RGBA,
                           GL_UNSIGNED_BYTE, region.data());
            for (long long y = 0; y < h; ++y) {
                std::memcpy(texels.data() + y * img->width * 4, region.data() + y * w * 4,
                            static_cast<std::size_t>(w * 4));
            }
        }
    }
    // Detached so that the framebuffer, which outlives this dispatch, holds no texture that
    // image() may delete later.
    gl_.FramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    const GLenum error = gl_.GetError();
    if (error != GL_NO_ERROR) {
        log::error("kernel \"" + d.kernel + "\": OpenGL error " + std::to_string(error) +
                   " on the GPU");
    }
    return true;
}

// Has to run while the renderer's context is still current, since the delete calls act on
// whichever context that is.
void GpuKernels::release() {
    if (context_ == nullptr || SDL_GL_GetCurrentContext() != context_) {
        return;  // the context took its objects with it
    }
    for (const auto& i : images_) {
        gl_.DeleteTextures(1, &i->name);
    }
    images_.clear();
    for (auto& [name, p] : programs_) {
        if (p.name != 0) {
            gl_.DeleteProgram(p.name);
        }
    }
    programs_.clear();
    // Stays 0 when no dispatch got as far as reading back.
    if (framebuffer_ != 0) {
        gl_.DeleteFramebuffers(1, &framebuffer_);
        framebuffer_ = 0;
    }
    context_ = nullptr;
}

}  // namespace

bool dispatchOnGpu(Engine& engine, const GpuDispatch& dispatch) {
    return engine.service<GpuKernels>().dispatch(engine, dispatch);
}

bool kernelsOnGpu(Engine& engine) {
    return engine.service<GpuKernels>().ready(engine);
}

void releaseGpuKernels(Engine& engine) {
    engine.service<GpuKernels>().release();
}

}  // namespace ft::engine
