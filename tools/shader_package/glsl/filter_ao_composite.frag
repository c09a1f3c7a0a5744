#version 450
// The ambient mask (work 2263): with the local and global occlusion l and
// g (slots 983, 984) and the strength i (block 735 word 0), the mask is
// clamp(1 - i (1 - (1 - l)(1 - g)), 0, 1) in every channel (the blend
// state keeps one channel group); exactly 1 where the device depth (slot
// 851) is 1, where nothing was drawn.
//! resource Param983 texture 0
//! resource Param984 texture 1
//! if !BOUNCE resource Param851 texture 2
//! resource SamplerGui392 sampler 0
//! resource CB735 cbuffer 0
//! pair 0 0 0
//! pair 1 0 1
//! if !BOUNCE pair 2 0 2
//! output SV_Target 0
layout(binding = 16) uniform sampler2D uLocal;
layout(binding = 17) uniform sampler2D uGlobal;
#ifndef BOUNCE
layout(binding = 18) uniform sampler2D uDepth;
#endif
layout(std140, binding = 14) uniform CompositeBlock { vec4 uStrength; };
layout(location = 0) in vec2 vCoord;
layout(location = 0) out vec4 oColour;
void main() {
#ifdef BOUNCE
    const vec3 l = texture(uLocal, vCoord).rgb, g = texture(uGlobal, vCoord).rgb;
    oColour = vec4(uStrength.y * 0.5 * (l + g), 1.0);
#else
    const ivec2 size = textureSize(uDepth, 0);
    const float device = texelFetch(uDepth, clamp(ivec2(floor(vCoord * vec2(size))), ivec2(0), size - 1), 0).r;
    if (device >= 1.0) {
        oColour = vec4(1.0);
        return;
    }
    const float l = texture(uLocal, vCoord).r, g = texture(uGlobal, vCoord).r;
    oColour = vec4(clamp(1.0 - uStrength.x * (1.0 - (1.0 - l) * (1.0 - g)), 0.0, 1.0));
#endif
}
