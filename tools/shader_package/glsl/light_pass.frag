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
//   CUBOID: L = row 1 (towards the light); (u, v, z) = the point through
//         rows 8-11 (the beam's view, orthographic box and texture bias);
//         e = 2 max(|u - 1/2|, |v - 1/2|), a = clamp((w - e) / (w - w'),
//         0, 1) x clamp(z / z_in, 0, 1) x clamp((1 - z) / (1 - z_out), 0, 1)
//         with row 3 = (w, w', z_in, z_out); outside z 0-1 nothing
//   INFINITE (the global lights' screen quad): L = row 1, a = 1, without
//         fade and factor; pixels of the far plane (depth 1, nothing drawn
//         there) get nothing
//   colour = row 2 x a x max(dot(N, L), 0) x fade x factor (block 1500: x, w)
// the falloff of the harmonics path. With SHADOW (the mapped spot shadow's
// depth map, one tap) the colour is scaled by 1 - strength where the map
// holds a nearer caster: the receiver's distance to the light times 1/range
// (shadow block words 0-3) against the map's texel under the point's
// position through the block's texture matrix (words 12-27), lit when
// d_receiver <= d_map; the strength is word 90. The filters (one tap,
// PCF2, PCF3 (a spot's types 3 and above too), the point atlas's PCF4
// (types 3 and above), and with VARIANCE the variance bound with block
// words 87 `mVarianceEpsilon` and 88 `mPmaxPower`) are those of
// "shadow_filter.glsl", over the whole map.
// With POINT_SHADOW (a mapped point shadow's 3 x 2 atlas, the same taps,
// whose 2 x 2 and 3 x 3 kinds at a face's edge read its margins) the
// face is the major axis of the way from the light (+x, -x, +y, -y, +z,
// -z), its left-handed 90-degree view gives the face coordinates, and block
// words 64-67 place them inside the face's margins; the receiver's
// distance adds the distance bias (word 4).
// With GROUP_MASK (a light of shadow group 0 (GROUP0), 1 (GROUP1) or both)
// the scene's shadow-group mask under the pixel (texture parameter 1518: the
// shadow of group 0 in red, of group 1 in green, 0 unshadowed) darkens the
// light by its group weights (row 0 w, row 1 w, each at most 1):
//   lit x= (1 - w0 x mask.r) (GROUP0) x (1 - w1 x mask.g) (GROUP1)
// The second output ("LightAccumulation1" and "LightAccumulationTrans1",
// bound with an accumulation count of 2) takes the specular light: the
// same reach, shadow and group terms with the Blinn-Phong term
// max(dot(N, H), 0)^16 in place of max(dot(N, L), 0), H the unit half way
// between L and the way to the camera (view block position), 0 where
// dot(N, L) <= 0. With one target the output is dropped.
//! resource CB377 cbuffer 0
//! resource CB1533 cbuffer 1
//! resource CB1500 cbuffer 2
//! resource Param1516 texture 0
//! resource Param1517 texture 1
//! resource SamplerLightPass1532 sampler 0
//! pair 0 0 0
//! pair 1 0 1
//! if SHADOW resource CB1551 cbuffer 3
//! if SHADOW resource Param1552 texture 2
//! if SHADOW pair 2 0 2
//! if POINT_SHADOW resource CB1551 cbuffer 3
//! if POINT_SHADOW resource Param1552 texture 2
//! if POINT_SHADOW pair 2 0 2
//! if GROUP_MASK,!SHADOW,!POINT_SHADOW resource Param1518 texture 2
//! if GROUP_MASK,!SHADOW,!POINT_SHADOW pair 2 0 2
//! if GROUP_MASK,SHADOW resource Param1518 texture 3
//! if GROUP_MASK,SHADOW pair 3 0 3
//! if GROUP_MASK,POINT_SHADOW resource Param1518 texture 3
//! if GROUP_MASK,POINT_SHADOW pair 3 0 3
//! output SV_Target 0
//! output SV_Target 1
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
#if defined(SHADOW) || defined(POINT_SHADOW)
layout(std140, binding = 17) uniform ShadowBlock {
    vec4 uShadow[24];
};
layout(binding = 18) uniform sampler2D uShadowMap;
#include "shadow_filter.glsl"
#if defined(VARIANCE)
const int kLightShadowFilter = kShadowFilterVariance;
#elif defined(PCF4)
const int kLightShadowFilter = kShadowFilterPcf4;
#elif defined(PCF2)
const int kLightShadowFilter = kShadowFilterPcf2;
#elif defined(PCF3)
const int kLightShadowFilter = kShadowFilterPcf3;
#else
const int kLightShadowFilter = kShadowFilterTap;
#endif
// The share of the map's taps around uv that see the receiver's distance.
float visibleShare(const float receiver, const vec2 uv) {
    return shadowFilterShare(uShadowMap, kLightShadowFilter, receiver, uv, ivec2(0), textureSize(uShadowMap, 0) - 1,
                             uShadow[21].w, uShadow[22].x);
}
#endif
#ifdef POINT_SHADOW
float shadowFactor(const vec3 surface) {
    const vec3 v = surface - uShadow[0].xyz;
    const vec3 a = abs(v);
    int face;
    vec3 direction, up;
    if (a.x >= a.y && a.x >= a.z) {
        face = v.x >= 0.0 ? 0 : 1;
        direction = vec3(sign(v.x), 0.0, 0.0);
        up = vec3(0.0, 1.0, 0.0);
    } else if (a.y >= a.z) {
        face = v.y >= 0.0 ? 2 : 3;
        direction = vec3(0.0, sign(v.y), 0.0);
        up = vec3(0.0, 0.0, -sign(v.y));
    } else {
        face = v.z >= 0.0 ? 4 : 5;
        direction = vec3(0.0, 0.0, sign(v.z));
        up = vec3(0.0, 1.0, 0.0);
    }
    const vec3 x = normalize(cross(up, direction));
    const vec3 y = cross(direction, x);
    const float depth = dot(v, direction);
    const vec2 ndc = vec2(dot(v, x), dot(v, y)) / depth;
    const vec2 inFace = vec2(ndc.x * 0.5 + 0.5, 0.5 - ndc.y * 0.5);
    const vec2 cell = vec2(float(face % 3) / 3.0, float(face / 3) / 2.0);
    const vec2 uv = cell + uShadow[16].xy + inFace * uShadow[16].zw;
    const float receiver = length(v) * uShadow[0].w + uShadow[1].x;
    return 1.0 - uShadow[22].z * (1.0 - visibleShare(receiver, uv));
}
#endif
#ifdef SHADOW
float shadowFactor(const vec3 surface) {
    const float receiver = length(surface - uShadow[0].xyz) * uShadow[0].w;
    // The block's rows as the columns: M * p is the engine's p * rows.
    const vec4 h = mat4(uShadow[3], uShadow[4], uShadow[5], uShadow[6]) * vec4(surface, 1.0);
    if (h.w <= 0.0) return 1.0;
    const vec2 uv = h.xy / h.w;
    if (any(lessThan(uv, vec2(0.0))) || any(greaterThanEqual(uv, vec2(1.0)))) return 1.0;
    return 1.0 - uShadow[22].z * (1.0 - visibleShare(receiver, uv));
}
#endif
#if defined(GROUP_MASK) && (defined(SHADOW) || defined(POINT_SHADOW))
layout(binding = 19) uniform sampler2D uGroupMask;
#elif defined(GROUP_MASK)
layout(binding = 18) uniform sampler2D uGroupMask;
#endif
layout(binding = 16) uniform sampler2D uGBuffer;
layout(binding = 17) uniform sampler2D uDepth;
layout(location = 0) out vec4 oLight;
layout(location = 1) out vec4 oSpecular;
void main() {
    const ivec2 texel = ivec2(gl_FragCoord.xy);
    const vec2 size = vec2(textureSize(uDepth, 0));
    const float depth = texelFetch(uDepth, texel, 0).r;
    const vec2 ndc = vec2(gl_FragCoord.x / size.x * 2.0 - 1.0, 1.0 - gl_FragCoord.y / size.y * 2.0);
    const vec4 h = vec4(ndc, depth, 1.0) * uInverseViewProjection;
    const vec3 surface = h.xyz / h.w;
    const vec3 normal = normalize(texelFetch(uGBuffer, texel, 0).rgb * 2.0 - 1.0);
#if defined(INFINITE)
    const vec3 l = normalize(uLight[1].xyz);
    float a = depth < 1.0 ? 1.0 : 0.0;
#elif defined(CUBOID)
    const vec3 l = normalize(uLight[1].xyz);
    const vec4 beam = mat4(uLight[8], uLight[9], uLight[10], uLight[11]) * vec4(surface, 1.0);
    const vec3 q = beam.xyz / beam.w;
    const float e = 2.0 * max(abs(q.x - 0.5), abs(q.y - 0.5));
    float a = clamp((uLight[3].x - e) / max(uLight[3].x - uLight[3].y, 1.1920929e-7), 0.0, 1.0);
    a *= uLight[3].z > 0.0 ? clamp(q.z / uLight[3].z, 0.0, 1.0) : 1.0;
    a *= uLight[3].w < 1.0 ? clamp((1.0 - q.z) / (1.0 - uLight[3].w), 0.0, 1.0) : 1.0;
    a = q.z >= 0.0 && q.z <= 1.0 ? a : 0.0;
#else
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
#endif
#ifdef INFINITE
    // The global lights write no range constant: no fade, no factor.
    float reach = a + uRange.x * 0.0;
#else
    float reach = a * uRange.x * uRange.w;
#endif
#if defined(SHADOW) || defined(POINT_SHADOW)
    reach *= shadowFactor(surface);
#endif
#ifdef GROUP_MASK
    // The mask is the screen's size; the translucent pass draws at half.
    const ivec2 maskTexel = ivec2(gl_FragCoord.xy * vec2(textureSize(uGroupMask, 0)) / size);
    const vec4 groupShadow = texelFetch(uGroupMask, maskTexel, 0);
#ifdef GROUP0
    reach *= 1.0 - clamp(uLight[0].w, 0.0, 1.0) * groupShadow.r;
#endif
#ifdef GROUP1
    reach *= 1.0 - clamp(uLight[1].w, 0.0, 1.0) * groupShadow.g;
#endif
#endif
    const float facing = dot(normal, l);
    // A light straight behind the surface from the eye, or a surface at the
    // eye, has no halfway direction: no specular light there.
    const vec3 toEye = uPosition.xyz - surface;
    const vec3 between = l + (dot(toEye, toEye) > 0.0 ? normalize(toEye) : vec3(0.0));
    const float betweenLength = length(between);
    const vec3 halfway = betweenLength > 1e-6 ? between / betweenLength : vec3(0.0);
    const float specular = facing > 0.0 ? pow(max(dot(normal, halfway), 0.0), 16.0) : 0.0;
    oLight = vec4(uLight[2].rgb * (reach * max(facing, 0.0)), 0.0);
    oSpecular = vec4(uLight[2].rgb * (reach * specular), 0.0);
}
