#version 450
// A primitive's pixel: the vertex colour times, with TEXTURE, the record's
// first texture (slot 849) and, per channel, the irradiance of the
// harmonics lighting block (slot 561) at the vertex normal:
// two thirds of E = A.(n, 1) + B.(n.x n.y, n.y n.z, n.z n.z, n.z n.x) +
// C (n.x^2 - n.y^2), darkened by the shadow regions of group 0 around it:
// times 1 - f with f the strength of block word 5.
// The package's default block evaluates to 1 everywhere, so a primitive
// drawn without lights keeps its colours. Screen-pass primitives (SCREEN)
// are not lit. With ENCODE_SCALE the colour is written in the main
// target's encoding. With TEXELS the coordinates are texels.
//! if TEXTURE resource Param849 texture 0
//! if TEXTURE resource SamplerLinear600 sampler 0
//! if TEXTURE pair 0 0 0
//! if !SCREEN resource CB561 cbuffer 0
//! if ENCODE_SCALE resource CB385 cbuffer 1
//! output SV_Target 0
#ifdef TEXTURE
layout(binding = 16) uniform sampler2D uTexture;
#endif
#ifndef SCREEN
layout(std140, binding = 14) uniform LightingBlock {
    vec4 uAmbient;   // ambient colour, light-map attenuation
    vec4 uFactors;   // environment attenuation, shadow factors, threshold
    vec4 uA[3];      // red, green, blue
    vec4 uB[3];
    vec4 uC;
    vec4 uScale;
};
#endif
#ifdef ENCODE_SCALE
// Into the scene's main target (output encoding 1): scaled by the tone-map
// block's word 0, as the scene's clear is.
layout(std140, binding = 15) uniform ToneMapBlock {
    vec4 uToneMap;
};
#endif
layout(location = 0) in vec4 vColour;
layout(location = 1) in vec2 vCoord;
layout(location = 2) in vec3 vNormal;
layout(location = 0) out vec4 oColour;

#ifndef SCREEN
vec3 irradiance(vec3 n) {
    const vec4 linear = vec4(n, 1.0);
    const vec4 quadratic = vec4(n.x * n.y, n.y * n.z, n.z * n.z, n.z * n.x);
    const float square = n.x * n.x - n.y * n.y;
    vec3 e;
    for (int c = 0; c < 3; ++c) e[c] = dot(uA[c], linear) + dot(uB[c], quadratic) + uC[c] * square;
    // Two thirds: a white sky's harmonics give the material's own colour.
    return e * (2.0 / 3.0);
}
#endif

void main() {
    vec4 colour = vColour;
#if defined(TEXTURE) && defined(TEXELS)
    // Particle billboards hand over texels.
    colour *= texture(uTexture, vCoord / vec2(textureSize(uTexture, 0)));
#elif defined(TEXTURE)
    colour *= texture(uTexture, vCoord);
#else
    colour += vec4(vCoord, 0.0, 0.0) * 0.0;
#endif
#ifdef SCREEN
    colour.rgb += vNormal * 0.0;
#else
    colour.rgb *= irradiance(normalize(vNormal)) * (1.0 - uFactors.y);
#endif
#ifdef ENCODE_SCALE
    colour.rgb *= uToneMap.x;
#endif
    oColour = colour;
}
