#version 450
// A model pixel: the material's base colour (block 546: red, green, blue
// in words 0-2, alpha in word 12) times, with TEXTURE (the base-map slot
// 2517 bound to 2518), the material's base texture (slot 902) at the
// vertex's texture coordinate, times, per channel, two thirds of the
// irradiance of the harmonics lighting block (slot 561) at the normal, the
// scale at which a white sky shows the material's colour, darkened by the
// shadow regions of group 0 around the model: times 1 - f with f the
// strength of the block's word 5. The package's default
// block evaluates to 1 everywhere, so a model drawn without lights shows
// its material's colour. With FOG (the sky's fog variant, slot 1303 bound
// to 1305) the scene's fog block (slot 553: row 0 the colour and density,
// row 1 z the start distance and w the distance factor, 1 / (end - start),
// as the colour fog writes it; the neutral block's density is 0) is drawn
// over the colour by the view depth, amount = clamp((depth - start) x
// factor, 0, 1) x density, the amount scaled by the sky's first fog rate
// and the colour by the second (block 554). With LENT_FOG (slot 1303 at its
// default, the scene's fog-colour slot 1323 bound to the plain law's colour
// 555) the same block fogs the pixel by the same law with both rates 1:
//   colour = mix(colour, fog colour, amount)
// The primitive renderer's model parts bind slot 1303 by their blend mode:
// the blended modes (1303 bound to 2115) fog by that law too (LENT_FOG),
// the adding modes (2116, FOG_FADE) fade towards black by the same amount,
// since what they add would brighten the fog:
//   colour = colour x (1 - amount)
// With SKY_FOG (the sky fog's colour, slot 1323 bound to 3134) the pixel is
// seen through the sky's air: block 553 holds the sky fog's seven rows
// (row 0 the sun's light at the ground, rows 2 and 3 the extinction E and
// 1 / E, rows 4 and 5 the fog's Rayleigh and Mie terms, row 6 xy the Mie
// phase's 1 + g^2 and -2g) and the sky block (slot 3101, row 7) the
// direction towards the sun. Over the distance s from the camera in metres
// (the scene's units are centimetres, as the sky's heights are) and the
// cosine c of the angle between the ray and the sun:
//   T = exp(-E s)
//   colour = colour x T + sun x (R (1 + c^2) + M / (1 + g^2 - 2g c)^1.5) / E x (1 - T)
// per channel (no extinction, an E of 0, lets the colour through). The
// primitive renderer's blended model parts take the same (2115 under 3134);
// its adding parts (2116, SKY_FOG_FADE) are only dimmed, colour x T, since
// the air's light added twice would brighten it. With SKY_FOG_RATE (the
// sky's variant 1305 under 3134) block 554's rates scale the air's share,
// a = clamp((1 - T) x rate 0, 0, 1), and the light it brings:
//   colour = colour x (1 - a) + sun x (...) / E x rate 1 x a
// which at both rates 1 is the formula above.
// With ENCODE_SCALE (into an HDR scene's main target, output encoding 1)
// the colour is written scaled by the tone-map block's word 0 (slot 385),
// as the scene's clear and the primitives are.
// With ACCUMULATION (the main pass of a deferred
// frame: slot 1429 bound to 1435, 1436 or 1437 by the light-accumulation
// count) the light the light pass accumulated under the pixel
// ("LightAccumulation0", texture parameter 897) adds to the irradiance:
//   colour = base x (2/3 irradiance + accumulated light)
// and with ACCUMULATION2 as well (count 2: slot 1429 bound to 1437) the
// specular light of the second target (texture parameter 898) adds over it:
//   colour = base x (2/3 irradiance + accumulated light) + specular light
// The targets are read at the pixel's place on the screen (from the
// vertex stage's clip position), so a translucent model (scene target 17)
// reads the translucent pair ("LightAccumulationTrans0"/"1" on the same
// parameters) the same way whether the scene's transparent size mode made
// it at half the main target's size (pixel (x, y) reads texel (x / 2, y / 2))
// or at full size.
// With WATER_CLIP (the water's reflection and refraction passes: slot 1570
// bound to 2470) a pixel nearer than the water is dropped, so the planar
// maps hold only what lies beyond the water plane from their camera: the
// water's depth mask (texture parameter 1001, drawn at the pass target's
// size) holds the surface's window depth packed into its four bytes,
//   d = r + g / 255 + b / 255^2 + a / 255^3,
// and where no water lies it stays white (d above 1), dropping all.
// With MIRAGE_CLIP (the mirage's refraction pass: slot 1570 bound to 2691)
// the same test reads the mirage's section mask (texture parameter 1017),
// which holds the window depth of its near distance packed the same way,
// so only what lies beyond the near distance refracts.
//! resource CB546 cbuffer 0
//! resource CB561 cbuffer 1
//! if TEXTURE resource Param902 texture 0
//! if TEXTURE resource SamplerLinear600 sampler 0
//! if TEXTURE pair 0 0 0
//! if ACCUMULATION,TEXTURE resource Param897 texture 1
//! if ACCUMULATION,TEXTURE pair 1 0 1
//! if ACCUMULATION,!TEXTURE resource Param897 texture 0
//! if ACCUMULATION,!TEXTURE resource SamplerLinear600 sampler 0
//! if ACCUMULATION,!TEXTURE pair 0 0 0
//! if ACCUMULATION2,TEXTURE resource Param898 texture 2
//! if ACCUMULATION2,TEXTURE pair 2 0 2
//! if ACCUMULATION2,!TEXTURE resource Param898 texture 1
//! if ACCUMULATION2,!TEXTURE pair 1 0 1
//! if FOG resource CB553 cbuffer 2
//! if FOG resource CB554 cbuffer 3
//! if LENT_FOG resource CB553 cbuffer 2
//! if FOG_FADE resource CB553 cbuffer 2
//! if SKY_FOG resource CB553 cbuffer 2
//! if SKY_FOG resource CBSky cbuffer 3
//! if SKY_FOG_RATE resource CB554 cbuffer 4
//! if ENCODE_SCALE,FOG resource CB385 cbuffer 4
//! if ENCODE_SCALE,LENT_FOG resource CB385 cbuffer 3
//! if ENCODE_SCALE,FOG_FADE resource CB385 cbuffer 3
//! if ENCODE_SCALE,SKY_FOG resource CB385 cbuffer 4
//! if ENCODE_SCALE,!FOG,!LENT_FOG,!FOG_FADE,!SKY_FOG resource CB385 cbuffer 2
//! if WATER_CLIP resource Param1001 texture 3
//! if WATER_CLIP,!TEXTURE,!ACCUMULATION resource SamplerLinear600 sampler 0
//! if WATER_CLIP pair 3 0 3
//! if MIRAGE_CLIP resource Param1017 texture 3
//! if MIRAGE_CLIP,!TEXTURE,!ACCUMULATION resource SamplerLinear600 sampler 0
//! if MIRAGE_CLIP pair 3 0 3
//! output SV_Target 0
layout(std140, binding = 14) uniform MaterialBlock {
    vec4 uSettings[11];
};
layout(std140, binding = 15) uniform LightingBlock {
    vec4 uAmbient;
    vec4 uFactors;
    vec4 uA[3];  // red, green, blue
    vec4 uB[3];
    vec4 uC;
    vec4 uScale;
};
#ifdef TEXTURE
layout(binding = 16) uniform sampler2D uBaseMap;
#endif
#if defined(ACCUMULATION) && defined(TEXTURE)
layout(binding = 17) uniform sampler2D uLightAccumulation;
#elif defined(ACCUMULATION)
layout(binding = 16) uniform sampler2D uLightAccumulation;
#endif
#if defined(ACCUMULATION2) && defined(TEXTURE)
layout(binding = 18) uniform sampler2D uLightSpecular;
#elif defined(ACCUMULATION2)
layout(binding = 17) uniform sampler2D uLightSpecular;
#endif
#if defined(FOG) || defined(LENT_FOG) || defined(FOG_FADE)
layout(std140, binding = 16) uniform FogBlock {
    vec4 uFog[5];  // [0] colour, density; [1].zw start, factor
};
#endif
#ifdef SKY_FOG
layout(std140, binding = 16) uniform SkyFogBlock {
    vec4 uSkyFog[7];  // sun light, -, E, 1 / E, Rayleigh, Mie, phase
};
layout(std140, binding = 17) uniform SkyBlock {
    vec4 uSky[11];  // [7] xyz: towards the sun
};
#endif
#if defined(FOG) || defined(SKY_FOG_RATE)
#ifdef FOG
layout(std140, binding = 17) uniform FogRateBlock {
#else
layout(std140, binding = 18) uniform FogRateBlock {
#endif
    vec4 uFogRate;  // strength rate, colour rate
};
#else
const vec4 uFogRate = vec4(1.0);
#endif
#ifdef ENCODE_SCALE
#if defined(FOG) || defined(SKY_FOG)
layout(std140, binding = 18) uniform ToneMapBlock {
#elif defined(LENT_FOG) || defined(FOG_FADE)
layout(std140, binding = 17) uniform ToneMapBlock {
#else
layout(std140, binding = 16) uniform ToneMapBlock {
#endif
    vec4 uToneMap;
};
#endif
#if defined(WATER_CLIP) || defined(MIRAGE_CLIP)
#define CLIP_MASK
layout(binding = 19) uniform sampler2D uClipDepth;
#endif
layout(location = 0) in vec3 vNormal;
layout(location = 1) in vec2 vCoord;
layout(location = 3) in vec4 vClip;
#ifdef SKY_FOG
layout(location = 4) in vec3 vView;  // from the camera to the point
#endif
layout(location = 0) out vec4 oColour;
#ifdef SKY_FOG
#include "sky_air.glsl"
#endif

vec3 irradiance(vec3 n) {
    const vec4 linear = vec4(n, 1.0);
    const vec4 quadratic = vec4(n.x * n.y, n.y * n.z, n.z * n.z, n.z * n.x);
    const float square = n.x * n.x - n.y * n.y;
    vec3 e;
    for (int c = 0; c < 3; ++c) e[c] = dot(uA[c], linear) + dot(uB[c], quadratic) + uC[c] * square;
    // Two thirds: a white sky's harmonics give the material's own colour.
    return e * (2.0 / 3.0) * (1.0 - uFactors.y);
}

void main() {
#ifdef CLIP_MASK
    const ivec2 maskSize = textureSize(uClipDepth, 0);
    const vec4 mask = texelFetch(uClipDepth, clamp(ivec2(gl_FragCoord.xy), ivec2(0), maskSize - 1), 0);
    if (gl_FragCoord.z < dot(mask, vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0))) discard;
#endif
    const vec3 n = length(vNormal) > 0.0 ? normalize(vNormal) : vec3(0.0, 0.0, 1.0);
    vec4 colour = vec4(uSettings[0].rgb, uSettings[3].x);
#ifdef TEXTURE
    colour *= texture(uBaseMap, vCoord);
#else
    colour += vec4(vCoord, 0.0, 0.0) * 0.0;
#endif
#ifdef ACCUMULATION
    // The device's clip space has row 0 at the top.
    const vec2 screen = vec2(vClip.x / vClip.w * 0.5 + 0.5, 0.5 - vClip.y / vClip.w * 0.5);
    const ivec2 size = textureSize(uLightAccumulation, 0);
    const ivec2 texel = clamp(ivec2(screen * vec2(size)), ivec2(0), size - 1);
    colour.rgb *= irradiance(n) + texelFetch(uLightAccumulation, texel, 0).rgb;
#ifdef ACCUMULATION2
    colour.rgb += texelFetch(uLightSpecular, texel, 0).rgb;
#endif
#else
    colour.rgb *= irradiance(n);
#endif
#if defined(FOG) || defined(LENT_FOG)
    // The view depth of a perspective projection is 1 / w.
    const float depth = 1.0 / gl_FragCoord.w;
    const float amount = clamp((depth - uFog[1].z) * uFog[1].w, 0.0, 1.0) * uFog[0].w;
    colour.rgb = mix(colour.rgb, uFog[0].rgb * uFogRate.y, clamp(amount * uFogRate.x, 0.0, 1.0));
#endif
#ifdef SKY_FOG
    vec3 through, light;
    skyAirAlong(vView, uSkyFog, uSky[7].xyz, through, light);
    const vec3 air = clamp((1.0 - through) * uFogRate.x, 0.0, 1.0);
#ifdef SKY_FOG_FADE
    colour.rgb *= 1.0 - air;
#else
    colour.rgb = colour.rgb * (1.0 - air) + light * uFogRate.y * air;
#endif
#endif
#ifdef FOG_FADE
    const float faded = clamp((1.0 / gl_FragCoord.w - uFog[1].z) * uFog[1].w, 0.0, 1.0) * uFog[0].w;
    colour.rgb *= 1.0 - clamp(faded, 0.0, 1.0);
#endif
#ifdef ENCODE_SCALE
    colour.rgb *= uToneMap.x;
#endif
    oColour = colour;
}
