#version 450
// The deferred light pass's light: the surface under the pixel from the
// scene's depth (slot 1517) through the view block's inverse
// view-projection, its normal from the G-buffer (slot 1516, n / 2 + 1 / 2),
// lit by the light's rows (block 1533) and added into the accumulation.
// With d the distance to the light (POINT, SPOT) or to the capsule's
// segment (CAPSULE) and L the unit direction to it:
//   a = clamp(1 - (d - start) x inverseRange, 0, 1)   (row 3: start, 1/range)
//   SPOT: a x= clamp((dot(-L, direction) - cos outer) x 1 / (cos inner -
//         cos outer), 0, 1)                           (rows 1 and 3)
//   colour = row 2 x a x max(dot(N, L), 0) x fade x factor (block 1500: x, w)
// the falloff of the harmonics path.
//! resource CB377 cbuffer 0
//! resource CB1533 cbuffer 1
//! resource CB1500 cbuffer 2
//! resource Param1516 texture 0
//! resource Param1517 texture 1
//! resource SamplerLightPass1532 sampler 0
//! pair 0 0 0
//! pair 1 0 1
//! output SV_Target 0
layout(std140, row_major, binding = 14) uniform ViewBlock {
    mat4 uViewProjection;
    vec4 uPosition;
    vec4 uDirection;
    vec4 uDepthScale;
    mat4 uView;
    mat4 uInverseView;
    mat4 uProjection;
    mat4 uInverseProjection;
    mat4 uInverseViewProjection;
};
layout(std140, binding = 15) uniform LightBlock {
    vec4 uLight[12];
};
layout(std140, binding = 16) uniform RangeBlock {
    vec4 uRange;  // fade, nearest depth, farthest depth, light-pass factor
};
layout(binding = 16) uniform sampler2D uGBuffer;
layout(binding = 17) uniform sampler2D uDepth;
layout(location = 0) out vec4 oLight;
void main() {
    const ivec2 texel = ivec2(gl_FragCoord.xy);
    const vec2 size = vec2(textureSize(uDepth, 0));
    const float depth = texelFetch(uDepth, texel, 0).r;
    const vec2 ndc = vec2(gl_FragCoord.x / size.x * 2.0 - 1.0, 1.0 - gl_FragCoord.y / size.y * 2.0);
    const vec4 h = vec4(ndc, depth, 1.0) * uInverseViewProjection;
    const vec3 surface = h.xyz / h.w;
    const vec3 normal = normalize(texelFetch(uGBuffer, texel, 0).rgb * 2.0 - 1.0);
#ifdef CAPSULE
    const vec3 axis = uLight[1].xyz - uLight[0].xyz;
    const float t = clamp(dot(surface - uLight[0].xyz, axis) / max(dot(axis, axis), 1e-12), 0.0, 1.0);
    const vec3 towards = uLight[0].xyz + axis * t - surface;
#else
    const vec3 towards = uLight[0].xyz - surface;
#endif
    const float d = length(towards);
    const vec3 l = towards / max(d, 1.1920929e-7);
    float a = clamp(1.0 - (d - uLight[3].x) * uLight[3].y, 0.0, 1.0);
#ifdef SPOT
    a *= clamp((dot(-l, uLight[1].xyz) - uLight[3].z) * uLight[3].w, 0.0, 1.0);
#endif
    const float lit = a * max(dot(normal, l), 0.0) * uRange.x * uRange.w;
    oLight = vec4(uLight[2].rgb * lit, 0.0);
}
