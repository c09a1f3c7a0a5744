#version 450
// A GPU particle's pixel: its colour, with SPRITE times the texture of
// slot 849 at the sprite's texture coordinates when block 792 gives it a
// size (an untextured draw writes zeros there; INFINITE, the textured
// infinite particles: block 844, which starts with the same size, and the
// sampler of slot 845, linear or point as the draw binds it). With ALPHA_CLIP (the draw
// context's alpha test, comparison "greater") pixels whose alpha is not
// above the reference of block 386 (word 0) are dropped.
// With FILTER (second-word bit 29: slot 2580 bound by the sign of the
// filter mode) block 793 (words 0-2 the channel weights, 4 and 5 the two
// factors) recolours the pixel by its weighted luminance L: the amount is
// k = clamp(mix(factor 0, factor 1, L), 0, 1), so the kinds that give one
// factor twice filter evenly, and the colour moves by k towards
//   FILTER_GREY (mode 0, 2581): grey L;
//   FILTER_BRIGHT (mode above 0, 2583): white;
//   FILTER_DARK (mode below 0, 2582): black.
// With FOG (slot 2572 bound by the fog variant of the blend index) the
// scene's fog block (slot 553: row 0 the colour and density, row 1 z the
// start distance and w the factor) gives, at the particle's view depth,
//   amount = clamp((depth - start) x factor, 0, 1) x density
// and the blend's law: FOG_COLOUR (2574) takes the colour to the fog's,
// FOG_FADE (2575, the adding blends, which would brighten the fog) fades it
// towards black, FOG_ALPHA (2573 with 2576 bound to 2577, the blended
// ones) fades the particle out through its alpha. With SKY_FOG (the sky
// fog lent: slot 3170 bound to its colour 3134) block 553 holds the sky's
// air instead, and the same three laws take it along the ray from the
// camera to the particle (sky_air.glsl: the share T it lets through, the
// light it brings): FOG_COLOUR sees the particle through the air,
// colour x T + light x (1 - T); FOG_FADE dims it, colour x T; FOG_ALPHA
// fades its alpha by the air's mean share, alpha x mean(T). The clip reads
// the particle's own alpha, before the fog.
//! if ALPHA_CLIP resource CB386 cbuffer 0
//! if SPRITE,!INFINITE resource CB792 cbuffer 1
//! if INFINITE resource CB844 cbuffer 1
//! if FOG resource CB553 cbuffer 2
//! if SKY_FOG resource CB553 cbuffer 2
//! if SKY_FOG resource CBSky cbuffer 4
//! if FILTER resource CB793 cbuffer 3
//! if SPRITE resource Param849 texture 0
//! if SPRITE,!INFINITE resource SamplerLinear600 sampler 0
//! if INFINITE resource SamplerInfinite sampler 0
//! if SPRITE pair 0 0 0
//! output SV_Target 0
#ifdef ALPHA_CLIP
layout(std140, binding = 14) uniform OpacityBlock {
    vec4 uOpacity;  // x: the alpha reference
};
#endif
#ifdef SPRITE
layout(std140, binding = 15) uniform TextureBlock {
    vec4 uTextureSize;  // width, height, 1 / width, 1 / height
    vec4 uTextureParams;
    vec4 uTextureWords;
};
layout(binding = 16) uniform sampler2D uTexture;
layout(location = 1) in vec2 gTexel;
#endif
#ifdef FOG
layout(std140, binding = 16) uniform FogBlock {
    vec4 uFog[2];  // [0] colour, density; [1].zw start, factor
};
#endif
#ifdef SKY_FOG
layout(std140, binding = 16) uniform SkyFogBlock {
    vec4 uSkyFog[7];  // sun light, -, E, 1 / E, Rayleigh, Mie, phase
};
layout(std140, binding = 18) uniform SkyBlock {
    vec4 uSky[11];  // [7] xyz: towards the sun
};
layout(location = 5) in vec3 gView;  // from the camera to the particle
#include "sky_air.glsl"
#endif
#ifdef FILTER
layout(std140, binding = 17) uniform FilterBlock {
    vec4 uFilterWeights;  // xyz: the channel weights
    vec4 uFilterFactors;  // x, y: the two factors; z: the mode
};
#endif
layout(location = 0) in vec4 gColour;
layout(location = 2) in float gDepth;
layout(location = 0) out vec4 oColour;
void main() {
    vec4 colour = gColour;
#ifdef SPRITE
    if (uTextureSize.x > 0.0) colour *= texture(uTexture, gTexel);
#endif
#ifdef FILTER
    const float luminance = dot(colour.rgb, uFilterWeights.xyz);
    const float k = clamp(mix(uFilterFactors.x, uFilterFactors.y, luminance), 0.0, 1.0);
#if defined(FILTER_BRIGHT)
    colour.rgb = mix(colour.rgb, vec3(1.0), k);
#elif defined(FILTER_DARK)
    colour.rgb *= 1.0 - k;
#else
    colour.rgb = mix(colour.rgb, vec3(luminance), k);
#endif
#endif
#ifdef ALPHA_CLIP
    if (!(colour.a > uOpacity.x)) discard;
#endif
#ifdef FOG
    const float amount = clamp(clamp((gDepth - uFog[1].z) * uFog[1].w, 0.0, 1.0) * uFog[0].w, 0.0, 1.0);
#if defined(FOG_FADE)
    colour.rgb *= 1.0 - amount;
#elif defined(FOG_ALPHA)
    colour.a *= 1.0 - amount;
#else
    colour.rgb = mix(colour.rgb, uFog[0].rgb, amount);
#endif
#elif defined(SKY_FOG)
    vec3 through, light;
    skyAirAlong(gView, uSkyFog, uSky[7].xyz, through, light);
    const vec3 air = clamp(1.0 - through, 0.0, 1.0);
#if defined(FOG_FADE)
    colour.rgb *= 1.0 - air;
#elif defined(FOG_ALPHA)
    colour.a *= 1.0 - (air.r + air.g + air.b) / 3.0;
#else
    colour.rgb = colour.rgb * (1.0 - air) + light * air;
#endif
    colour.a += gDepth * 0.0;
#else
    colour.a += gDepth * 0.0;
#endif
    oColour = colour;
}
