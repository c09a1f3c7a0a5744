#version 450
// The indirect light's blurs (passes 2-4 across, 5-7 down with VERTICAL,
// for blur sizes 0-2: RADIUS1, RADIUS2, RADIUS3, R = 1, 2, 3): the reduced
// light (texture parameter 958) averaged over the 2R + 1 texels of its row
// (column), each clamped to the buffer, with the binomial weights of row
// 2R (1 2 1; 1 4 6 4 1; 1 6 15 20 15 6 1) times how far the tap's surface
// agrees with the centre's in the reduced G-buffer (953: normal N, view
// depth D; see indirect_common.glsl for the factors):
//   w = binomial x max(dot(Nc, N), 0)^Fn / (1 + Fd x |D - Dc|)
//   light = (sum of w x tap) / (sum of w), as (light, Dc)
// taps without a surface (D = 0) weigh 0; a centre without one gives 0. The
// centre's view depth Dc rides along as in the gather.
//! resource CB377 cbuffer 0
//! resource CB675 cbuffer 1
//! resource Param958 texture 0
//! resource Param953 texture 1
//! resource SamplerLinear600 sampler 0
//! pair 0 0 0
//! pair 1 0 1
//! output SV_Target 0
#include "indirect_common.glsl"
layout(binding = 16) uniform sampler2D uLightIn;
layout(binding = 17) uniform sampler2D uReduced;
layout(location = 0) in vec2 vCoord;
layout(location = 0) out vec4 oLight;
#if defined(RADIUS3)
const int kRadius = 3;
const float kWeights[7] = float[](1.0, 6.0, 15.0, 20.0, 15.0, 6.0, 1.0);
#elif defined(RADIUS2)
const int kRadius = 2;
const float kWeights[7] = float[](1.0, 4.0, 6.0, 4.0, 1.0, 0.0, 0.0);
#else
const int kRadius = 1;
const float kWeights[7] = float[](1.0, 2.0, 1.0, 0.0, 0.0, 0.0, 0.0);
#endif
void main() {
    const ivec2 size = textureSize(uLightIn, 0);
    const ivec2 centre = ivec2(gl_FragCoord.xy);
    const vec4 gc = texelFetch(uReduced, centre, 0) + vec4(vCoord, 0.0, 0.0) * 0.0;
    if (gc.w <= 0.0) {
        oLight = vec4(0.0);
        return;
    }
    vec3 sum = vec3(0.0);
    float total = 0.0;
    for (int k = -kRadius; k <= kRadius; ++k) {
#ifdef VERTICAL
        const ivec2 at = clamp(centre + ivec2(0, k), ivec2(0), size - 1);
#else
        const ivec2 at = clamp(centre + ivec2(k, 0), ivec2(0), size - 1);
#endif
        // The centre tap is the centre's texel already read. A tap without a
        // surface weighs 0, which adds nothing (its light is finite), so no
        // tap branches.
        const vec4 g = k == 0 ? gc : texelFetch(uReduced, at, 0);
        const float w = kWeights[k + kRadius] * normalWeight(gc.xyz, g.xyz, uFactors.y) / (1.0 + uFactors.x * abs(g.w - gc.w));
        const float weight = g.w > 0.0 ? w : 0.0;
        sum += texelFetch(uLightIn, at, 0).rgb * weight;
        total += weight;
    }
    oLight = vec4(total > 0.0 ? sum * (1.0 / total) : vec3(0.0), gc.w);
}
