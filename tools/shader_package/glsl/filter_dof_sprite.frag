#version 450
// The depth of field's sprites and their composite.
//   Sprites: the diaphragm's red at the corner coordinate (slot 870, the
//     level-0 texel under it) shapes the sprite; it adds (colour x shape x weight, shape x
//     weight) into the accumulation texture.
//   COMPOSITE: the accumulated half-size texel under the pixel (slot 871,
//     texel (x / 2, y / 2) of the frame's pixel) divided by its alpha is
//     the blurred colour (the frame's own where nothing landed); its alpha
//     is the pixel's own blur amount, by which the filter's blend lays it
//     over the frame.
#if defined(COMPOSITE)
//! resource CB732 cbuffer 0
//! resource Param849 texture 0
//! pair 0 0 0
//! resource Param851 texture 1
//! pair 1 255 1
//! resource Param871 texture 2
//! pair 2 255 2
//! resource SamplerGui392 sampler 0
#else
//! resource Param870 texture 0
//! pair 0 255 0
#endif
//! output SV_Target 0
#if defined(COMPOSITE)
layout(std140, binding = 14) uniform FocusBlock {
    vec4 uTaps[8];
    vec4 uSizes;
    vec4 uGradateFocus;
    vec4 uRangeLimits;
    vec4 uLens;
    vec4 uFarRange;
};
layout(binding = 16) uniform sampler2D uSource;
layout(binding = 17) uniform sampler2D uDepth;
layout(binding = 18) uniform sampler2D uSprites;
layout(location = 0) in vec2 vCoord;
layout(location = 1) in vec2 vSecond;
layout(location = 2) in vec4 vColour;
#else
layout(binding = 16) uniform sampler2D uDiaphragm;
layout(location = 0) in vec4 gColour;
layout(location = 1) in vec2 gCorner;
#endif
layout(location = 0) out vec4 oColour;
void main() {
#if defined(COMPOSITE)
    const ivec2 frame = textureSize(uDepth, 0);
    const ivec2 pixel = min(ivec2(vCoord * vec2(frame)), frame - 1);
    const vec4 sum = texelFetch(uSprites, pixel / 2, 0);
    const float z = texelFetch(uDepth, pixel, 0).r;
    const float zF = uGradateFocus.w;
    const float amount = max(clamp((z - zF) * uLens.w, 0.0, 1.0) * uRangeLimits.z,
                             clamp((z - zF) * uFarRange.x, 0.0, 1.0) * uRangeLimits.w);
    const vec3 colour = sum.a > 0.0 ? sum.rgb / sum.a : texture(uSource, vCoord).rgb;
    oColour = vec4(colour, amount);
#else
    const ivec2 size = textureSize(uDiaphragm, 0);
    const float shape = texelFetch(uDiaphragm, clamp(ivec2(gCorner * vec2(size)), ivec2(0), size - 1), 0).r;
    oColour = vec4(gColour.rgb * shape * gColour.a, shape * gColour.a);
#endif
}
