#version 450
// The chromatic aberration over the blit quad. Block 746: row 0 the
// scaler twice and the viewport centre times the scaler, row 1 the red,
// green and blue distortions (d, 0.67 d, 0.33 d), row 2 their softness
// (3 s, 2 s, s).
//   SPLIT: with q = (u, v) x scaler - centre x scaler (times the
//     distortion texture's red, slot 905, with DISTORTION) channel k is
//     read from the pyramid (849) at (u, v) + q x d_k x |q|^2 on mip level
//     softness_k (level 0 the frame, 1 and 2 its blurred half and quarter
//     copies), so distortion 0 and softness 0 give the frame back; TONED
//     then looks every channel up in its own channel of the tone map (977,
//     1D).
//   BLUR: the mean of the four texels about the point (a 2 x 2 box).
//   COPY: the source as it stands (the pyramid's levels).
//! resource SamplerGui392 sampler 0
//! resource Param849 texture 0
//! pair 0 0 0
//! if SPLIT resource CB746 cbuffer 0
//! if TONED resource Param977 texture 1
//! if TONED pair 1 0 1
//! if DISTORTION resource Param905 texture 2
//! if DISTORTION pair 2 0 2
//! output SV_Target 0
layout(binding = 16) uniform sampler2D uSource;
layout(location = 0) in vec2 vCoord;
layout(location = 0) out vec4 oColour;
#if defined(SPLIT)
layout(std140, binding = 14) uniform LensBlock {
    vec4 uScale;
    vec4 uDistortion;
    vec4 uSoftness;
};
#endif
#if defined(TONED)
layout(binding = 17) uniform sampler1D uToneMap;
#endif
#if defined(DISTORTION)
layout(binding = 18) uniform sampler2D uShape;
#endif
void main() {
#if defined(SPLIT)
    vec2 q = vCoord * uScale.xy - uScale.zw;
#if defined(DISTORTION)
    q *= texture(uShape, vCoord).r;
#endif
    const float r2 = dot(q, q);
    vec3 colour;
    for (int k = 0; k < 3; ++k) {
        colour[k] = textureLod(uSource, vCoord + q * (uDistortion[k] * r2), uSoftness[k])[k];
    }
#if defined(TONED)
    colour = vec3(texture(uToneMap, colour.r).r, texture(uToneMap, colour.g).g, texture(uToneMap, colour.b).b);
#endif
    oColour = vec4(colour, 1.0);
#elif defined(COPY)
    oColour = texture(uSource, vCoord);
#else
    const vec2 texel = 0.5 / vec2(textureSize(uSource, 0));
    oColour = (texture(uSource, vCoord + vec2(-texel.x, -texel.y)) + texture(uSource, vCoord + vec2(texel.x, -texel.y)) +
               texture(uSource, vCoord + vec2(-texel.x, texel.y)) + texture(uSource, vCoord + texel)) * 0.25;
#endif
}
