#version 450
// The indirect light's upsampling into the light accumulation (pass 8;
// pass 9 with NORMALS; see indirect_common.glsl for the places and the
// factors). A frame pixel of the G-buffer's normal N (texture parameter
// 953) and the view depth D of its depth (851; nothing is added where the
// depth is 1) lies at f = (x + 1/2, y + 1/2) / (2k) - 1/2 in reduced
// texels; the four reduced texels around it (floor(f) + (0 or 1), clamped
// to the buffer) weigh their bilinear share times their surface's
// agreement: its view depth Dr, which the reduced light (958) carries in
// its alpha as the reduced G-buffer does (900), and with NORMALS the
// normal Nr of the reduced G-buffer:
//   w = bilinear / (1 + Ud x |Dr - D|)   (x max(dot(N, Nr), 0)^Un: NORMALS)
//   light = (sum of w x the reduced light) / (sum of w)
// (0 when every weight is 0, or none of the four has a surface), written
// as (light, 0) into the first target and (0, 0, 0, 0) into the second.
//! resource CB377 cbuffer 0
//! resource CB675 cbuffer 1
//! resource Param953 texture 0
//! resource Param851 texture 1
//! resource Param900 texture 2
//! resource Param958 texture 3
//! resource SamplerLinear600 sampler 0
//! pair 0 0 0
//! pair 1 0 1
//! pair 2 0 2
//! pair 3 0 3
//! output SV_Target 0
//! output SV_Target 1
#include "indirect_common.glsl"
layout(binding = 16) uniform sampler2D uGBuffer;
layout(binding = 17) uniform sampler2D uDepth;
layout(binding = 18) uniform sampler2D uReduced;
layout(binding = 19) uniform sampler2D uLightIn;
layout(location = 0) in vec2 vCoord;
layout(location = 0) out vec4 oLight;
layout(location = 1) out vec4 oSpecular;
// One of the four reduced texels: a texel without a surface weighs 0, which
// adds nothing to either sum (its light is finite), so no tap branches.
void addTap(const ivec2 at, const float bilinear, const float d, const vec3 n, inout vec3 sum, inout float total) {
    const vec4 light = texelFetch(uLightIn, at, 0);
    float w = bilinear / (1.0 + uFactors.z * abs(light.w - d));
#ifdef NORMALS
    w *= normalWeight(n, texelFetch(uReduced, at, 0).xyz, uFactors.w);
#endif
    w = light.w > 0.0 ? w : 0.0;
    sum += light.rgb * w;
    total += w;
}
void main() {
    oSpecular = vec4(0.0);
    const ivec2 frameSize = textureSize(uGBuffer, 0);
    const ivec2 t = clamp(ivec2(gl_FragCoord.xy), ivec2(0), frameSize - 1);
    const float depth = texelFetch(uDepth, t, 0).r + vCoord.x * 0.0;
    if (depth >= 1.0) {
        oLight = vec4(0.0);
        return;
    }
    const vec3 n = normalize(texelFetch(uGBuffer, t, 0).rgb * 2.0 - 1.0);
    const float d = viewDepth(texelNdc(t, frameSize), depth);
    const ivec2 last = textureSize(uReduced, 0) - 1;
    const vec2 f = gl_FragCoord.xy / (2.0 * uScale.x) - 0.5;
    const vec2 base = floor(f);
    const vec2 share = f - base;
    const vec2 rest = 1.0 - share;
    // Each corner's column and row are clamped once.
    const ivec2 lo = clamp(ivec2(base), ivec2(0), last);
    const ivec2 hi = clamp(ivec2(base) + 1, ivec2(0), last);
    vec3 sum = vec3(0.0);
    float total = 0.0;
    addTap(lo, rest.x * rest.y, d, n, sum, total);
    addTap(ivec2(hi.x, lo.y), share.x * rest.y, d, n, sum, total);
    addTap(ivec2(lo.x, hi.y), rest.x * share.y, d, n, sum, total);
    addTap(hi, share.x * share.y, d, n, sum, total);
    oLight = vec4(total > 0.0 ? sum * (1.0 / total) : vec3(0.0), 0.0);
}
