// Kernels on the GPU: a kernel program's compute shader (GLSL 4.30, named by
// the kernel's "glsl" entry) run on the renderer's OpenGL context when that
// context offers compute shaders and the engine lets kernels go there
// (--kernels gpu|auto). Textures and render targets are uploaded to GL
// textures (textures only when their version changed), the dispatched
// region of every written render target is read back into its texels, so
// the result is the same as the CPU executor's, texel for texel.
//
// The shader names its slots as uniforms: sampler2D for textures (read with
// texelFetch), an rgba8 image2D for render targets.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace ft {
class Texture;
class RenderTarget;
}  // namespace ft

namespace ft::engine {

class Engine;

struct GpuSlot {
    std::string_view name;
    const Texture* texture = nullptr;  // exactly one of the two
    RenderTarget* target = nullptr;
};

struct GpuDispatch {
    const std::string& kernel;
    const std::string& glsl;  // the shader's source; empty: CPU only
    int groupsX = 0;
    int groupsY = 0;
    int groupsZ = 0;
    std::array<int, 3> group{1, 1, 1};
    const std::vector<GpuSlot>& slots;
};

// Runs the dispatch on the GPU and returns true, or returns false when
// kernels run on the CPU (the mode, no compute on this context, a shader
// that does not build: each said once in the log). The first call of an
// engine logs where its kernels run.
bool dispatchOnGpu(Engine& engine, const GpuDispatch& dispatch);

// Whether this engine's kernels run on the GPU (decides, and logs, now).
bool kernelsOnGpu(Engine& engine);

// Drops the GL objects while the renderer's context still exists.
void releaseGpuKernels(Engine& engine);

}  // namespace ft::engine
