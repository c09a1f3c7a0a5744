#version 450
// The bloom shader's variants over the blit quad; every texture is read
// bilinearly, clamped to the edge.
//   BRIGHT (1): the quarter-size frame (849) less the threshold (block 722
//     word 3), at least 0, times the tint (words 0-2); BRIGHT_CTR (6) keeps
//     the colour's hue, scaled by how far its luminance (0.299, 0.587,
//     0.114) passes the threshold. The quarter-size frame is reduced from
//     the main target, which holds colours times the tone-map block's
//     encode scale (slot 385, word 0), while the glow lands on the post
//     target: both read the frame back with the block's decode scale
//     (word 1), so the threshold meets the scene's own colours.
//   REDUCE (2): one read between four texels of the level above (their mean).
//   BLUR (3): weight 0 at the centre plus, for k = 1-7, weight k at the
//     centre plus and minus offset k (block 723: offsets in rows 0-6, the
//     eight weights in rows 7 and 8); CONE (4) the same taps with the
//     weights times (1 - k / 8), renormalised.
//   GATHER (5): the sum of the four levels (854 level 0, 849, 870, 871).
//   COMPOSITE (0): the gather (849) plus the frame copy (854, black when
//     not bound), clamped by the target.
//! resource SamplerGui392 sampler 0
//! resource Param849 texture 0
//! pair 0 0 0
//! if BRIGHT resource CB722 cbuffer 0
//! if BRIGHT_CTR resource CB722 cbuffer 0
//! if BRIGHT resource CB385 cbuffer 1
//! if BRIGHT_CTR resource CB385 cbuffer 1
//! if BLUR resource CB723 cbuffer 0
//! if CONE resource CB723 cbuffer 0
//! if GATHER resource Param854 texture 1
//! if GATHER resource Param870 texture 2
//! if GATHER resource Param871 texture 3
//! if GATHER pair 1 0 1
//! if GATHER pair 2 0 2
//! if GATHER pair 3 0 3
//! if COMPOSITE resource Param854 texture 1
//! if COMPOSITE pair 1 0 1
//! output SV_Target 0
layout(std140, binding = 14) uniform BloomBlock {
#if defined(BLUR) || defined(CONE)
    vec4 uOffsets[7];
    vec4 uWeights[2];
#else
    vec4 uTint;
#endif
};
#if defined(BRIGHT) || defined(BRIGHT_CTR)
layout(std140, binding = 15) uniform ToneMapBlock {
    vec4 uToneMap;  // encode scale, decode scale
};
#endif
layout(binding = 16) uniform sampler2D uSource;
layout(binding = 17) uniform sampler2D uSecond;
layout(binding = 18) uniform sampler2D uThird;
layout(binding = 19) uniform sampler2D uFourth;
layout(location = 0) in vec2 vCoord;
layout(location = 0) out vec4 oColour;
#if defined(BLUR) || defined(CONE)
float bloomWeight(int k) { return k < 4 ? uWeights[0][k] : uWeights[1][k - 4]; }
#endif
void main() {
#if defined(BRIGHT)
    const vec3 c = texture(uSource, vCoord).rgb * uToneMap.y;
    oColour = vec4(max(c - uTint.w, 0.0) * uTint.rgb, 1.0);
#elif defined(BRIGHT_CTR)
    const vec3 c = texture(uSource, vCoord).rgb * uToneMap.y;
    const float l = dot(c, vec3(0.299, 0.587, 0.114));
    oColour = vec4(c * (max(l - uTint.w, 0.0) / max(l, 1e-5)) * uTint.rgb, 1.0);
#elif defined(REDUCE)
    oColour = vec4(texture(uSource, vCoord).rgb, 1.0);
#elif defined(BLUR) || defined(CONE)
    vec3 sum = texture(uSource, vCoord).rgb * bloomWeight(0);
    float total = bloomWeight(0);
    for (int k = 1; k < 8; ++k) {
#if defined(CONE)
        const float w = bloomWeight(k) * (1.0 - float(k) / 8.0);
#else
        const float w = bloomWeight(k);
#endif
        sum += (texture(uSource, vCoord + uOffsets[k - 1].xy).rgb + texture(uSource, vCoord - uOffsets[k - 1].xy).rgb) * w;
        total += 2.0 * w;
    }
#if defined(CONE)
    sum /= max(total, 1e-5);
#endif
    oColour = vec4(sum, 1.0);
#elif defined(GATHER)
    const vec3 c = texture(uSecond, vCoord).rgb + texture(uSource, vCoord).rgb + texture(uThird, vCoord).rgb +
                   texture(uFourth, vCoord).rgb;
    oColour = vec4(c, 1.0);
#else
    oColour = vec4(texture(uSource, vCoord).rgb + texture(uSecond, vCoord).rgb, 1.0);
#endif
}
