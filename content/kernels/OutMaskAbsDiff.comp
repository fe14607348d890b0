#version 430
// The coverage kernel on the GPU, texel for texel what its CPU body gives:
// where the mask is still transparent, |fill - dash| per colour channel in
// whole levels, scaled by the mask's openness and truncated; opaque result.
layout(local_size_x = 8, local_size_y = 8, local_size_z = 1) in;

uniform sampler2D srcTexture;
uniform sampler2D dstTexture;
uniform sampler2D maskTexture;
layout(rgba8) uniform writeonly image2D resTexture;

ivec4 levels(vec4 c) {
    return ivec4(round(c * 255.0));
}

void main() {
    ivec2 p = ivec2(gl_GlobalInvocationID.xy);
    ivec4 src = levels(texelFetch(srcTexture, p, 0));
    ivec4 dst = levels(texelFetch(dstTexture, p, 0));
    int open = 255 - levels(texelFetch(maskTexture, p, 0)).a;
    ivec3 res = (abs(dst.rgb - src.rgb) * open) / 255;
    imageStore(resTexture, p, vec4(vec3(res) / 255.0, 1.0));
}
