#version 450
// The depth of field's Gaussian method over the offset quad. Block 732
// rows 9-12: gradate colour and focus depth zF; near depth zN, far depth
// zR, near and far blur limits; the lens constants (scale, bias, low
// scale) and 1 / (zF - zN); 1 / (zR - zF). The blur amount of a device
// depth z is the larger of clamp((zF - z) / (zF - zN)) x near limit and
// clamp((z - zF) / (zR - zF)) x far limit.
//   AMOUNT: the half-size frame (slot 849) with the amount of the depth
//     (slot 851) in alpha. The half-size frame is reduced from the main
//     target, in its encoding (colours times the tone-map block's encode
//     scale, slot 385 word 0), while the composite lands on the post target:
//     the colour is read back with the block's decode scale (word 1).
//   COMPOSITE: the blurred picture (slot 982) tinted towards the gradate
//     colour by its amount, laid over the frame by alpha: TYPE0 with the
//     lens amount |z x bias + scale| x low scale (clamped) of the pixel's
//     own depth, TYPE1 with the blurred amount, TYPE2 with the range
//     amount of the pixel's own depth.
//! resource CB732 cbuffer 0
//! resource Param851 texture 1
//! resource SamplerGui392 sampler 0
//! if AMOUNT resource Param849 texture 0
//! if AMOUNT resource CB385 cbuffer 1
//! if COMPOSITE resource Param982 texture 0
//! pair 0 0 0
//! pair 1 0 1
//! output SV_Target 0
layout(std140, binding = 14) uniform FocusBlock {
    vec4 uTaps[8];
    vec4 uSizes;
    vec4 uGradateFocus;
    vec4 uRangeLimits;
    vec4 uLens;
    vec4 uFarRange;
};
#if defined(AMOUNT)
layout(std140, binding = 15) uniform ToneMapBlock {
    vec4 uToneMap;  // encode scale, decode scale
};
#endif
layout(binding = 16) uniform sampler2D uSource;
layout(binding = 17) uniform sampler2D uDepth;
layout(location = 0) in vec2 vCoord;
layout(location = 1) in vec2 vSecond;
layout(location = 2) in vec4 vColour;
layout(location = 0) out vec4 oColour;
float rangeAmount(float z) {
    const float zF = uGradateFocus.w;
    const float nearAmount = clamp((zF - z) * uLens.w, 0.0, 1.0) * uRangeLimits.z;
    const float farAmount = clamp((z - zF) * uFarRange.x, 0.0, 1.0) * uRangeLimits.w;
    return max(nearAmount, farAmount);
}
void main() {
    const float z = texture(uDepth, vCoord).r;
#if defined(AMOUNT)
    oColour = vec4(texture(uSource, vCoord).rgb * uToneMap.y, rangeAmount(z)) * vColour;
#else
    const vec4 blurred = texture(uSource, vCoord);
#if defined(TYPE0)
    const float amount = clamp(abs(z * uLens.y + uLens.x) * uLens.z, 0.0, 1.0);
#elif defined(TYPE1)
    const float amount = blurred.a;
#else
    const float amount = rangeAmount(z);
#endif
    oColour = vec4(blurred.rgb * mix(vec3(1.0), uGradateFocus.rgb, amount), amount) * vColour;
#endif
}
