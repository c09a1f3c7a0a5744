#version 450
// The bokeh filter's passes over the blit quad. Block 732 as the depth of
// field's (rows 9-12: gradate and zF; zN, zR, near and far limits; lens
// and 1 / (zF - zN); 1 / (zR - zF)); block 737: mip bias, mip scale,
// alpha scale, 0.25, then (0, tap count) and from row 2 one tap offset
// (texture units) a row.
//   PREFILTER: the half-size frame (849) with the far amount
//     clamp((z - zF) / (zR - zF)) x far limit of the depth (851) in alpha.
//     The half-size frame is reduced from the scene's main target, which
//     holds colours times the tone-map block's encode scale (slot 385,
//     word 0), while the layers are laid over the post target: the colour
//     is read back with the block's decode scale (word 1), as the main
//     target's own copy into the post target does.
//   FAR_GATHER, NEAR_GATHER: each tap reads the prefiltered mip chain (849)
//     at level bias + scale x 2 x the centre's amount; colours are averaged
//     by the taps' amounts (far) or evenly (near); alpha is the mean tap
//     amount (far) or the near amount clamp((zF - z) / (zF - zN)) x near
//     limit of the inflated depth (851, near), times the alpha scale.
//   DEPTH_REDUCE: the depth's first channel; DEPTH_INFLATE: the smallest
//     depth of the 3 x 3 texels around.
//   LAYER: a layer texture as it stands (laid over the frame by alpha).
//! if PREFILTER resource CB732 cbuffer 0
//! if FAR_GATHER resource CB732 cbuffer 0
//! if NEAR_GATHER resource CB732 cbuffer 0
//! if FAR_GATHER resource CB737 cbuffer 1
//! if NEAR_GATHER resource CB737 cbuffer 1
//! resource Param849 texture 0
//! resource SamplerGui392 sampler 0
//! pair 0 0 0
//! if PREFILTER resource CB385 cbuffer 2
//! if PREFILTER resource Param851 texture 1
//! if PREFILTER pair 1 0 1
//! if NEAR_GATHER resource Param851 texture 1
//! if NEAR_GATHER pair 1 0 1
//! output SV_Target 0
layout(std140, binding = 14) uniform FocusBlock {
    vec4 uTaps[8];
    vec4 uSizes;
    vec4 uGradateFocus;
    vec4 uRangeLimits;
    vec4 uLens;
    vec4 uFarRange;
};
layout(std140, binding = 15) uniform TapBlock {
    vec4 uMip;
    vec4 uCount;
    vec4 uTapRows[25];
};
#if defined(PREFILTER)
layout(std140, binding = 16) uniform ToneMapBlock {
    vec4 uToneMap;  // encode scale, decode scale
};
#endif
layout(binding = 16) uniform sampler2D uSource;
layout(binding = 17) uniform sampler2D uDepth;
layout(location = 0) in vec2 vCoord;
layout(location = 0) out vec4 oColour;
void main() {
#if defined(PREFILTER)
    const float z = texture(uDepth, vCoord).r;
    const float amount = clamp((z - uGradateFocus.w) * uFarRange.x, 0.0, 1.0) * uRangeLimits.w;
    oColour = vec4(texture(uSource, vCoord).rgb * uToneMap.y, amount);
#elif defined(FAR_GATHER) || defined(NEAR_GATHER)
    const int count = clamp(int(uCount.y), 0, 25);
    const float lod = clamp(uMip.x + uMip.y * 2.0 * textureLod(uSource, vCoord, 0.0).a, 0.0, 2.0);
    vec3 colour = vec3(0.0);
    float weight = 0.0, amount = 0.0;
    for (int i = 0; i < count; ++i) {
        const vec4 s = textureLod(uSource, vCoord + uTapRows[i].xy, lod);
#if defined(FAR_GATHER)
        colour += s.rgb * s.a;
        weight += s.a;
#else
        colour += s.rgb;
        weight += 1.0;
#endif
        amount += s.a;
    }
    colour /= max(weight, 1e-5);
#if defined(FAR_GATHER)
    const float alpha = amount / max(float(count), 1.0);
#else
    const float z = texture(uDepth, vCoord).r;
    const float alpha = clamp((uGradateFocus.w - z) * uLens.w, 0.0, 1.0) * uRangeLimits.z;
#endif
    oColour = vec4(colour, clamp(alpha * uMip.z, 0.0, 1.0));
#elif defined(DEPTH_REDUCE)
    oColour = vec4(texture(uSource, vCoord).r);
#elif defined(DEPTH_INFLATE)
    const vec2 texel = 1.0 / vec2(textureSize(uSource, 0));
    float z = 1.0;
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x) z = min(z, texture(uSource, vCoord + vec2(x, y) * texel).r);
    }
    oColour = vec4(z);
#else
    oColour = texture(uSource, vCoord);
#endif
}
