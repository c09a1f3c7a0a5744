#version 450
// The indirect light's pass 1, the G-buffer's reduction (see
// indirect_common.glsl for the places): a reduced texel takes the frame
// texel t it stands for, its normal n from the G-buffer (texture parameter
// 953, n / 2 + 1 / 2) and its view depth D from the frame's depth (851):
//   (normalize(n), D), or (0, 0, 0, 0) where the depth is 1 (nothing drawn)
//! resource CB377 cbuffer 0
//! resource CB675 cbuffer 1
//! resource Param953 texture 0
//! resource Param851 texture 1
//! resource SamplerLinear600 sampler 0
//! pair 0 0 0
//! pair 1 0 1
//! output SV_Target 0
#include "indirect_common.glsl"
layout(binding = 16) uniform sampler2D uGBuffer;
layout(binding = 17) uniform sampler2D uDepth;
layout(location = 0) in vec2 vCoord;
layout(location = 0) out vec4 oReduced;
void main() {
    const ivec2 frameSize = textureSize(uGBuffer, 0);
    const ivec2 t = frameTexel(gl_FragCoord.xy, frameSize);
    const float depth = texelFetch(uDepth, t, 0).r + vCoord.x * 0.0;
    if (depth >= 1.0) {
        oReduced = vec4(0.0);
        return;
    }
    const vec3 n = texelFetch(uGBuffer, t, 0).rgb * 2.0 - 1.0;
    oReduced = vec4(length(n) > 0.0 ? normalize(n) : vec3(0.0), viewDepth(texelNdc(t, frameSize), depth));
}
