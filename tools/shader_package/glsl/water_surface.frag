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
// Maps not bound read (0, 0, 0, 0).
//! resource CB377 cbuffer 0
//! resource CB752 cbuffer 1
//! resource CB757 cbuffer 2
//! resource Param991 texture 0
//! resource Param990 texture 1
//! resource SamplerGui392 sampler 0
//! pair 0 0 0
//! pair 1 0 1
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
layout(binding = 16) uniform sampler2D uReflection;
layout(binding = 17) uniform sampler2D uRefraction;
layout(location = 0) in vec3 vWorld;
layout(location = 1) in vec3 vNormal;
layout(location = 2) in vec4 vClip;
layout(location = 3) in vec2 vCoord;
layout(location = 4) in float vLift;
layout(location = 0) out vec4 oColour;
void main() {
    const vec3 n = normalize(vNormal);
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
    oColour = vec4(mix(refraction, reflection, fresnel), 1.0);
}
