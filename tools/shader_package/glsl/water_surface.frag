#version 450
// The water surface (pass 0). The pixel's place s in the viewport (from its
// clip position, s = ((x / w + 1) / 2, (1 - y / w) / 2)) maps through the
// viewport rectangle of block 757 (words 4-7, in target coordinates) to the
// texel t of the planar maps, which cover the same rectangle. The mirror
// camera stands upright below the water, so the ray the surface reflects
// reaches its picture at the row mirrored about the centre: the reflection
// is read at t' from s' = (s.x, 1 - s.y). With the normal n, the
// distortions d_r, d_t (words 0, 1) and the eye e of the view block:
//   R = reflection(t' + n.xz d_r).rgb x reflection colour (words 8-10)
//   T = refraction(t + n.xz d_t).rgb
//   T' = T from the unit's own refraction map, which its pass fogged; from
//        the scene's copy (SURFACE_FOG) mix(T, fog.rgb, clamp((|e - p| -
//        start) scale, 0, 1) fog.a) with the other side's fog of block 752
//        (colour, start, scale)
//   c = |n . normalize(e - p)|
//   F = clamp(bias + factor (1 - c)^exponent, 0, 1)   (words 13, 12, 11)
//   colour = mix(T', R, F), alpha 1.
// The normal n is the waves' normal, tilted first by the detail maps: with
// DETAIL (switch 2436 at 2437 or 2438) map 1 (slot 993), with DETAIL2 (2438)
// map 2 (slot 994) as well, each read at the place q scaled and moved by
// block 751 (map i: offset words 4i, 4i + 1, height 4i + 2, 1 / scale
// 4i + 3):
//   n.xz += (texel(q / scale + offset).rg x 2 - 1) x height, n normalised.
// The place q is the world place (x, z), or with DETAIL_GRID (switch 2430 at
// 2432) the grid's own place, its texture coordinate x 2000 (0 to 1000
// across the grid, whatever the grid's scale and position), so the maps
// move and stretch with the grid.
// With RIPPLE (switch 2433 at 2433, the top-down projection, or 2434, the
// screen projection) the ripple normal map (slot 1000) tilts n after the
// detail maps. Its texel r is found by projecting the surface's place at the
// water's height (x, word 0 of block 756, z, 1) with the matrix of words
// 4-19 (row vectors) to the clip place (X, Y, W):
//   r = ((X / W + 1) / 2, (1 - Y / W) / 2),
//   n.xz += texel(r).rg x 2 - 1, n normalised.
// The flat normal (128, 128, 255) of a map without ripples tilts n by
// 1 / 255 on each axis.
// With FOAM (switch 2454 at 2455, 2456 or 2457) the foam of block 754 is
// laid over the colour. Its place q is chosen the same way by switch 2448
// (2450 gives FOAM_GRID). The two foam textures (slots 996, 997) are read at
// f1 = texel1(q x (words 0, 1) + (words 12, 13)).r and
// f2 = texel2(q x (words 2, 3) + (words 12, 13)).r, the mask (slot 998) at
// q x word 6 + (words 14, 15) + word 7 gates them:
//   m = clamp(word 8 + word 9 x mask.r, 0, 1),
//   colour = mix(colour, 1, a x m x f).
// The wave lift l gives the ramp r = clamp(l x word 4 + word 5, 0, 1); the
// foam mode decides a and f:
//   FOAM_WAVES (mode 0, 2456):    a = r, f = mix(f1, f2, word 19)
//   FOAM_MASK_ONLY (mode 2, 2455): a = 1, f = mix(f1, f2, word 19): the mask
//                                  alone places the foam, on calm water too
//   FOAM_BRIGHTER (other, 2457):  a = r, f = max(f1, f2)
// With FOAM_MAP (switch 2452 at 2453) the persistence map (slot 1002), read
// at the world box's place (u, v) = (x word 22 + word 20, z word 23 +
// word 21), keeps the foam of earlier frames: a = max(a, map.r).
// With SHADOW (switch 2458 at its own value: the unit has its shadow map)
// the screen-space shadow term (slot 999, at t, 0 when the shadow pass
// drew nothing) turns the colour towards the shadow fog colour of block
// 755 (words 0-2):
//   colour = mix(colour, shadow fog, term).
// Maps not bound read (0, 0, 0, 0).
//! resource CB377 cbuffer 0
//! resource CB752 cbuffer 1
//! resource CB757 cbuffer 2
//! if DETAIL resource CB751 cbuffer 3
//! if FOAM resource CB754 cbuffer 4
//! if SHADOW resource CB755 cbuffer 5
//! if RIPPLE resource CB756 cbuffer 6
//! resource Param991 texture 0
//! resource Param990 texture 1
//! if DETAIL resource Param993 texture 2
//! if DETAIL2 resource Param994 texture 3
//! if SHADOW resource Param999 texture 4
//! if FOAM resource Param996 texture 5
//! if FOAM resource Param997 texture 6
//! if FOAM resource Param998 texture 7
//! if FOAM_MAP resource Param1002 texture 8
//! if RIPPLE resource Param1000 texture 9
//! resource SamplerGui392 sampler 0
//! resource SamplerLinear600 sampler 1
//! pair 0 0 0
//! pair 1 0 1
//! if DETAIL pair 2 1 2
//! if DETAIL2 pair 3 1 3
//! if SHADOW pair 4 0 4
//! if FOAM pair 5 1 5
//! if FOAM pair 6 1 6
//! if FOAM pair 7 1 7
//! if FOAM_MAP pair 8 1 8
//! if RIPPLE pair 9 1 9
//! output SV_Target 0
layout(std140, row_major, binding = 14) uniform ViewBlock {
    mat4 uViewProjection;
    vec4 uPosition;
    vec4 uDirection;
};
layout(std140, binding = 15) uniform SurfaceFogBlock { vec4 uFogColour; vec4 uFogRange; };
layout(std140, binding = 16) uniform SurfaceBlock {
    vec4 uScales;
    vec4 uViewport;
    vec4 uReflectionColour;
    vec4 uFresnel;
};
#ifdef DETAIL
layout(std140, binding = 17) uniform DetailBlock { vec4 uDetail[2]; };
layout(binding = 18) uniform sampler2D uDetailMap;
#endif
#ifdef DETAIL2
layout(binding = 19) uniform sampler2D uDetailMap2;
#endif
#ifdef FOAM
layout(std140, binding = 18) uniform FoamBlock { vec4 uFoam[6]; };
layout(binding = 21) uniform sampler2D uFoamMap;
layout(binding = 22) uniform sampler2D uFoamMap2;
layout(binding = 23) uniform sampler2D uFoamMask;
#endif
#ifdef FOAM_MAP
layout(binding = 24) uniform sampler2D uFoamState;
#endif
#ifdef SHADOW
layout(std140, binding = 19) uniform ShadowFogBlock { vec4 uShadowFog; };
layout(binding = 20) uniform sampler2D uShadowTerm;
#endif
#ifdef RIPPLE
layout(std140, row_major, binding = 20) uniform RippleBlock {
    vec4 uRippleHeight;
    mat4 uRippleProjection;
};
layout(binding = 25) uniform sampler2D uRippleMap;
#endif
layout(binding = 16) uniform sampler2D uReflection;
layout(binding = 17) uniform sampler2D uRefraction;
layout(location = 0) in vec3 vWorld;
layout(location = 1) in vec3 vNormal;
layout(location = 2) in vec4 vClip;
layout(location = 3) in vec2 vCoord;
layout(location = 4) in float vLift;
layout(location = 0) out vec4 oColour;
// The grid's own place: its texture coordinate spans half the unit range.
vec2 gridPlace() { return vCoord * 2000.0; }

vec3 surfaceNormal() {
    vec3 n = normalize(vNormal);
#ifdef DETAIL
#ifdef DETAIL_GRID
    const vec2 q = gridPlace();
#else
    const vec2 q = vWorld.xz;
#endif
    n.xz += (texture(uDetailMap, q * uDetail[0].w + uDetail[0].xy).rg * 2.0 - 1.0) * uDetail[0].z;
#ifdef DETAIL2
    n.xz += (texture(uDetailMap2, q * uDetail[1].w + uDetail[1].xy).rg * 2.0 - 1.0) * uDetail[1].z;
#endif
    n = normalize(n);
#endif
#ifdef RIPPLE
    const vec4 r = vec4(vWorld.x, uRippleHeight.x, vWorld.z, 1.0) * uRippleProjection;
    const vec2 place = vec2(r.x / r.w + 1.0, 1.0 - r.y / r.w) * 0.5;
    n.xz += texture(uRippleMap, place).rg * 2.0 - 1.0;
    n = normalize(n);
#endif
    return n;
}

vec3 withFoam(const vec3 colour) {
#ifdef FOAM
#ifdef FOAM_GRID
    const vec2 q = gridPlace();
#else
    const vec2 q = vWorld.xz;
#endif
    const float ramp = clamp(vLift * uFoam[1].x + uFoam[1].y, 0.0, 1.0);
    const float foam1 = texture(uFoamMap, q * uFoam[0].xy + uFoam[3].xy).r;
    const float foam2 = texture(uFoamMap2, q * uFoam[0].zw + uFoam[3].xy).r;
#if defined(FOAM_MASK_ONLY)
    float amount = 1.0;
    const float foam = mix(foam1, foam2, uFoam[4].w);
#elif defined(FOAM_BRIGHTER)
    float amount = ramp;
    const float foam = max(foam1, foam2);
#else
    float amount = ramp;
    const float foam = mix(foam1, foam2, uFoam[4].w);
#endif
#ifdef FOAM_MAP
    amount = max(amount, texture(uFoamState, vWorld.xz * uFoam[5].zw + uFoam[5].xy).r);
#endif
    const float mask = clamp(uFoam[2].x + uFoam[2].y * texture(uFoamMask, q * uFoam[1].z + uFoam[3].zw + uFoam[1].w).r, 0.0, 1.0);
    return mix(colour, vec3(1.0), amount * mask * foam);
#else
    return colour;
#endif
}

void main() {
    const vec3 n = surfaceNormal();
    const vec2 s = vec2(vClip.x / vClip.w + 1.0, 1.0 - vClip.y / vClip.w) * 0.5;
    const vec2 t = mix(uViewport.xy, uViewport.zw, s);
    const vec2 mirrored = mix(uViewport.xy, uViewport.zw, vec2(s.x, 1.0 - s.y));
    const vec3 reflection = texture(uReflection, mirrored + n.xz * uScales.x).rgb * uReflectionColour.rgb;
    vec3 refraction = texture(uRefraction, t + n.xz * uScales.y).rgb;
    const vec3 toEye = uPosition.xyz - vWorld;
    const float distance = length(toEye);
#ifdef SURFACE_FOG
    const float fog = clamp((distance - uFogRange.x) * uFogRange.y, 0.0, 1.0) * uFogColour.a;
    refraction = mix(refraction, uFogColour.rgb, fog);
#else
    refraction += (uFogColour.rgb + uFogRange.xyz) * 0.0;
#endif
    const float c = distance > 0.0 ? abs(dot(n, toEye / distance)) : 1.0;
    const float fresnel = clamp(uFresnel.y + uFresnel.x * pow(1.0 - c, uReflectionColour.w), 0.0, 1.0) + (vCoord.x + vLift) * 0.0;
    vec3 colour = withFoam(mix(refraction, reflection, fresnel));
#ifdef SHADOW
    colour = mix(colour, uShadowFog.rgb, texture(uShadowTerm, t).r);
#endif
    oColour = vec4(colour, 1.0);
}
