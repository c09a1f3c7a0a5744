#version 450
// View-space normals from the linear depth (occlusion shader pass 2): the
// pixel's view position and those of its neighbours, taking on each axis
// the side whose depth differs less, crossed and turned towards the camera,
// stored as n / 2 + 0.5 with alpha 1; (0.5, 0.5, 1, 1) where there is no
// surface.
//! resource Param851 texture 0
//! resource SamplerGui392 sampler 0
//! resource CB733 cbuffer 0
//! pair 0 0 0
//! output SV_Target 0
#include "filter_ao_common.glsl"
layout(binding = 16) uniform sampler2D uDepth;
layout(location = 0) in vec2 vCoord;
layout(location = 0) out vec4 oColour;
vec3 positionOf(ivec2 texel, vec2 size) {
    return viewPosition((vec2(texel) + 0.5) / size, texelFetch(uDepth, texel, 0).r);
}
void main() {
    const ivec2 isize = textureSize(uDepth, 0);
    const vec2 size = vec2(isize);
    const ivec2 texel = clamp(ivec2(floor(vCoord * size)), ivec2(0), isize - 1);
    const float z = texelFetch(uDepth, texel, 0).r;
    if (!isSurface(z)) {
        oColour = vec4(0.5, 0.5, 1.0, 1.0);
        return;
    }
    const vec3 p = positionOf(texel, size);
    vec3 axes[2];
    for (int a = 0; a < 2; ++a) {
        const ivec2 step = a == 0 ? ivec2(1, 0) : ivec2(0, 1);
        const ivec2 after = min(texel + step, isize - 1), before = max(texel - step, ivec2(0));
        const float za = texelFetch(uDepth, after, 0).r, zb = texelFetch(uDepth, before, 0).r;
        const bool useAfter = after != texel && isSurface(za) && (!isSurface(zb) || before == texel || abs(za - z) <= abs(zb - z));
        axes[a] = useAfter ? positionOf(after, size) - p : (before != texel && isSurface(zb) ? p - positionOf(before, size) : vec3(0.0));
    }
    vec3 n = cross(axes[0], axes[1]);
    n = length(n) > 0.0 ? normalize(n) : vec3(0.0, 0.0, 1.0);
    if (dot(n, -p) < 0.0) n = -n;
    oColour = vec4(n * 0.5 + 0.5, 1.0);
}
