#version 450
// The occlusion's linear depth. LINEARIZE (work 2249, the blit quad): the
// device depth (slot 851) at the pixel through the inverse projection of
// the view block, as the view distance; depth 1 (nothing drawn) and the
// border read -3.4e38. Otherwise (the offset quad, second coordinates on
// the source) one texel of half size takes the nearest surface of the 2 x 2
// source texels: device depths (DEVICE, work 2247) or linear ones (2248).
//! resource CB377 cbuffer 0
//! resource Param851 texture 0
//! resource SamplerGui392 sampler 0
//! pair 0 0 0
//! output SV_Target 0
layout(std140, row_major, binding = 14) uniform ViewBlock {
    mat4 uViewProjection;
    vec4 uPosition;
    vec4 uDirection;
    vec4 uDepthScale;
    mat4 uView;
    mat4 uInverseView;
    mat4 uProjection;
    mat4 uInverseProjection;
    mat4 uInverseViewProjection;
};
layout(binding = 16) uniform sampler2D uDepth;
layout(location = 0) in vec2 vCoord;
#ifndef LINEARIZE
layout(location = 1) in vec2 vSecond;
#endif
layout(location = 0) out vec4 oColour;
const float kNoSurface = -3.4028235e38;
float linearOf(float device, vec2 uv) {
    if (device >= 1.0) return kNoSurface;
    const vec4 h = vec4(uv.x * 2.0 - 1.0, 1.0 - uv.y * 2.0, device, 1.0) * uInverseProjection;
    return -h.z / h.w;
}
void main() {
#ifdef LINEARIZE
    const ivec2 size = textureSize(uDepth, 0);
    const ivec2 texel = clamp(ivec2(floor(vCoord * vec2(size))), ivec2(0), size - 1);
    oColour = vec4(linearOf(texelFetch(uDepth, texel, 0).r, (vec2(texel) + 0.5) / vec2(size)));
#else
    const ivec2 size = textureSize(uDepth, 0);
    const ivec2 base = clamp(ivec2(floor(vSecond * vec2(size) * 0.5)) * 2, ivec2(0), max(size - 2, ivec2(0)));
    float nearest = kNoSurface;
    for (int i = 0; i < 4; ++i) {
        const ivec2 texel = min(base + ivec2(i & 1, i >> 1), size - 1);
        float z = texelFetch(uDepth, texel, 0).r;
#ifdef DEVICE
        z = linearOf(z, (vec2(texel) + 0.5) / vec2(size));
#endif
        if (z > -1.0e38 && (nearest <= -1.0e38 || z < nearest)) nearest = z;
    }
    oColour = vec4(nearest);
#endif
}
