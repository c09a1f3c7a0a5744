#version 450
// A receiver of a light-space shadow in the scene pass and in the shadow's
// receiver pass (scene target 6, "LightMask"): it writes the shadow at the
// pixel, 1 - the light's share: 0 where the light reaches the surface and 1
// where a caster holds it back (directional shadows take all of the light),
// as the mask holds shadows (cleared to 0, unshadowed, and read so by the
// light pass). The map
// (slot 1552) holds the light camera's device depth; the shadow block
// (1551) the texture matrices and the range:
//   row 2: (end of cascade 0, end of cascade 1, far, 1 / far)
//   rows 3-6, 7-10, 11-14: view x projection x tile of cascades 0, 1, 2
//   (one map: rows 3-6 only, its cascade ends are all far)
// The view depth (the view block's view matrix) picks the first cascade
// whose end lies beyond it; beyond far the surface is lit. With SMOOTH
// (`mSmoothCascade`) a cascade blends into the next over their overlap. h = p x rows
// gives the map coordinate h.xy / h.w and the receiver's depth h.z / h.w,
// lit when d_receiver <= d_map, outside the map or outside depth 0-1. The
// filters (one tap, PCF2, PCF3, PCF4 and with VARIANCE the variance bound
// with block words 87 `mVarianceEpsilon` and 88 `mPmaxPower`) are those of
// "shadow_filter.glsl", their taps inside the cascade's tile (a third of
// the map; block word 0, when above 0, gives the tile count instead: the
// stable kind's two cascades).
// With SPOT (a spot shadow not mapped to a light; its block: words 0-3 the
// light's position and 1/range, 5-7 its direction, rows 3-6 the texture
// matrix, 60-61 fade start and end, 62-63 the inner and outer cone
// cosines, 90 the strength) the receiver's distance to the light times
// 1/range is compared with the map, and the share is 1 - strength x fade x
// cone x (1 - v): the shadow fades out over the last fifth of the range
// and over the cone's soft edge. With POINT (a point shadow not mapped to
// a light; words 0-3 its position and 1/range, 4 the distance bias, 60-61
// the fade, 64-67 the atlas layout) the atlas face of the major axis of
// the way from the light is read inside its margins, with the point's PCF
// kinds (PCF4 its fourth, 3 x 3 bilinear compares) or the variance bound,
// and the share is 1 - strength x fade x (1 - v).
// With RESOLVE (the deferred shadow resolve's screen quad) the surface is
// the scene's depth under the pixel (slot 2734) through the view block's
// inverse view-projection; the far plane (depth 1) is lit.
// With SCENE_SLOT the shadow came through the scene pass's first shadow
// slot (`applyToScenePass` slot 0: block 1567, map 1568) instead, with
// SCENE_GROUP1 through the first slot of shadow group 1 (slot 2: block
// 3053, map 3054). With SECOND the group's second slot (slot 1: block
// 1614, map 1615; slot 3: 3062, 3063) holds a spot shadow too (a point
// shadow with SECOND_POINT), filtered as SECOND_PCF2, SECOND_PCF3,
// SECOND_PCF4 or SECOND_VARIANCE say, and the shares multiply; with
// SECOND_LIGHTSPACE the second is a light-space shadow of the first's
// options (one map, cascades, smooth borders), filtered by its own name.
// With BOTH_GROUPS (and SCENE_SLOT) shadow group 1's first slot (slot 2:
// block 3053, map 3054) holds a shadow of the first's kind and options as
// well: the mask takes group 0's shadow in red and group 1's in green, the
// larger in blue, as the light pass reads a group's channel.
// With GENERAL every scene-pass slot (blocks 1567, 1614, 3053, 3062, maps
// 1568, 1615, 3054, 3063) is read, each as its block's word 91 says: 0 for
// an empty slot, else 1 + kind (0 light-space, 1 spot, 2 point) + 4 x the
// filter + 32 with three cascades + 64 with smooth borders + 128 when the
// shadow is range-limited: block rows 18-20 map the world into the range
// box (-1 to 1 on each axis), outside which the slot casts no shadow. It
// serves the
// combinations no variant of fixed options has; a group's shares multiply,
// and with both groups the mask takes them as BOTH_GROUPS does.
//! resource CB377 cbuffer 0
//! if !SCENE_SLOT,!SCENE_GROUP1,!GENERAL resource CB1551 cbuffer 1
//! if !SCENE_SLOT,!SCENE_GROUP1,!GENERAL resource Param1552 texture 0
//! if GENERAL resource CB1567 cbuffer 1
//! if GENERAL resource Param1568 texture 0
//! if GENERAL resource CB1614 cbuffer 2
//! if GENERAL resource Param1615 texture 2
//! if GENERAL resource CB3053 cbuffer 3
//! if GENERAL resource Param3054 texture 3
//! if GENERAL resource CB3062 cbuffer 4
//! if GENERAL resource Param3063 texture 4
//! if SCENE_SLOT resource CB1567 cbuffer 1
//! if SCENE_SLOT resource Param1568 texture 0
//! if SCENE_SLOT,SECOND resource CB1614 cbuffer 2
//! if SCENE_SLOT,SECOND resource Param1615 texture 2
//! if SCENE_SLOT,BOTH_GROUPS resource CB3053 cbuffer 2
//! if SCENE_SLOT,BOTH_GROUPS resource Param3054 texture 2
//! if SCENE_GROUP1 resource CB3053 cbuffer 1
//! if SCENE_GROUP1 resource Param3054 texture 0
//! if SCENE_GROUP1,SECOND resource CB3062 cbuffer 2
//! if SCENE_GROUP1,SECOND resource Param3063 texture 2
//! resource SamplerShadow2696 sampler 0
//! pair 0 0 0
//! if RESOLVE resource Param2734 texture 1
//! if RESOLVE pair 1 0 1
//! if SECOND pair 2 0 2
//! if BOTH_GROUPS pair 2 0 2
//! if GENERAL pair 2 0 2
//! if GENERAL pair 3 0 3
//! if GENERAL pair 4 0 4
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
layout(std140, binding = 15) uniform ShadowBlock {
    vec4 uShadow[24];
};
layout(binding = 16) uniform sampler2D uShadowMap;
#if defined(SECOND) || defined(BOTH_GROUPS) || defined(GENERAL)
layout(std140, binding = 16) uniform SecondShadowBlock {
    vec4 uSecondShadow[24];
};
layout(binding = 18) uniform sampler2D uSecondShadowMap;
#endif
#ifdef GENERAL
layout(std140, binding = 17) uniform ThirdShadowBlock {
    vec4 uThirdShadow[24];
};
layout(binding = 19) uniform sampler2D uThirdShadowMap;
layout(std140, binding = 18) uniform FourthShadowBlock {
    vec4 uFourthShadow[24];
};
layout(binding = 20) uniform sampler2D uFourthShadowMap;
#endif
#ifdef RESOLVE
layout(binding = 17) uniform sampler2D uSceneDepth;
#else
layout(location = 0) in vec3 vWorld;
#endif
layout(location = 0) out vec4 oShare;

#ifdef CASCADES
const int kReceiverTiles = 3;
#else
const int kReceiverTiles = 1;
#endif
#ifdef SMOOTH
const bool kReceiverSmooth = true;
#else
const bool kReceiverSmooth = false;
#endif

#include "shadow_filter.glsl"
// The filters, one per shadow.
#if defined(VARIANCE)
const int kReceiverFilter = kShadowFilterVariance;
#elif defined(PCF2)
const int kReceiverFilter = kShadowFilterPcf2;
#elif defined(PCF3)
const int kReceiverFilter = kShadowFilterPcf3;
#elif defined(PCF4)
const int kReceiverFilter = kShadowFilterPcf4;
#else
const int kReceiverFilter = kShadowFilterTap;
#endif
#if defined(SECOND_VARIANCE)
const int kReceiverSecondFilter = kShadowFilterVariance;
#elif defined(SECOND_PCF2)
const int kReceiverSecondFilter = kShadowFilterPcf2;
#elif defined(SECOND_PCF3)
const int kReceiverSecondFilter = kShadowFilterPcf3;
#elif defined(SECOND_PCF4)
const int kReceiverSecondFilter = kShadowFilterPcf4;
#else
const int kReceiverSecondFilter = kShadowFilterTap;
#endif

// The share of the tile's taps around uv that see the receiver's depth.
float receiverVisibleShare(const sampler2D map, const vec4 block[24], const int kind, const int tiles,
                           const float receiver, const vec2 uv, const int tile) {
    const ivec2 size = textureSize(map, 0);
    const int tileHeight = size.y / tiles;
    const ivec2 low = ivec2(0, tile * tileHeight);
    const ivec2 high = ivec2(size.x - 1, tile * tileHeight + tileHeight - 1);
    return shadowFilterShare(map, kind, receiver, uv, low, high, block[21].w, block[22].x);
}

// The share through cascade `cascade`'s texture matrix.
float receiverCascadeShare(const sampler2D map, const vec4 block[24], const int kind, const int tiles,
                           const vec3 surface, const int cascade) {
    const int row = 3 + 4 * cascade;
    // The block's rows as the columns: M * p is the engine's p * rows.
    const vec4 h = mat4(block[row], block[row + 1], block[row + 2], block[row + 3]) * vec4(surface, 1.0);
    if (h.w <= 0.0) return 1.0;
    const vec3 q = h.xyz / h.w;
    if (any(lessThan(q, vec3(0.0))) || any(greaterThanEqual(q, vec3(1.0)))) return 1.0;
    return receiverVisibleShare(map, block, kind, tiles, q.z, q.xy, cascade);
}

// A spot shadow not mapped to a light.
float receiverSpotShare(const sampler2D map, const vec4 block[24], const int kind, const vec3 surface) {
    const vec3 towards = surface - block[0].xyz;
    const float d = length(towards);
    const vec4 h = mat4(block[3], block[4], block[5], block[6]) * vec4(surface, 1.0);
    if (h.w <= 0.0) return 1.0;
    const vec2 uv = h.xy / h.w;
    if (any(lessThan(uv, vec2(0.0))) || any(greaterThanEqual(uv, vec2(1.0)))) return 1.0;
    const float fade = clamp((block[15].y - d) / max(block[15].y - block[15].x, 1.1920929e-7), 0.0, 1.0);
    const float c = dot(towards / max(d, 1.1920929e-7), block[1].yzw);
    const float cone = clamp((c - block[15].w) / max(block[15].z - block[15].w, 1.1920929e-7), 0.0, 1.0);
    const float v = receiverVisibleShare(map, block, kind, 1, d * block[0].w, uv, 0);
    return 1.0 - block[22].z * fade * cone * (1.0 - v);
}

// A point shadow not mapped to a light: the atlas face of the major axis of
// the way from the light, its left-handed 90-degree view, placed inside
// the face's margins by block words 64-67; the receiver's distance adds
// the distance bias (word 4).
float receiverPointShare(const sampler2D map, const vec4 block[24], const int kind, const vec3 surface) {
    const vec3 v = surface - block[0].xyz;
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
    const float depth = dot(v, direction);
    if (depth <= 0.0) return 1.0;
    const vec3 x = normalize(cross(up, direction));
    const vec3 y = cross(direction, x);
    const vec2 ndc = vec2(dot(v, x), dot(v, y)) / depth;
    const vec2 inFace = vec2(ndc.x * 0.5 + 0.5, 0.5 - ndc.y * 0.5);
    const vec2 cell = vec2(float(face % 3) / 3.0, float(face / 3) / 2.0);
    const vec2 uv = cell + block[16].xy + inFace * block[16].zw;
    const float d = length(v);
    const float fade = clamp((block[15].y - d) / max(block[15].y - block[15].x, 1.1920929e-7), 0.0, 1.0);
    const float visible = receiverVisibleShare(map, block, kind, 1, d * block[0].w + block[1].x, uv, 0);
    return 1.0 - block[22].z * fade * (1.0 - visible);
}

// A light-space shadow of `tiles` cascades: the cascade the view depth
// picks.
float receiverLightSpaceShareOf(const sampler2D map, const vec4 block[24], const int kind, const int variantTiles,
                                const bool smoothBorders, const vec3 surface) {
    const int tiles = block[0].x > 0.5 ? clamp(int(block[0].x + 0.5), 1, 3) : variantTiles;
    const float depth = -(vec4(surface, 1.0) * uView).z;
    if (depth >= block[2].z) return 1.0;
    const int tile = depth < block[2].x ? 0 : depth < block[2].y ? 1 : 2;
    const int cascade = min(tile, tiles - 1);
    const float share = receiverCascadeShare(map, block, kind, tiles, surface, cascade);
    // With smooth borders the next cascade starts at 10 % of this one's
    // range before its end (near + 0.9 (end - near), near = word 89 x far,
    // 0 without the adjusted near plane): over that overlap the two blend.
    if (smoothBorders && cascade < tiles - 1) {
        const float end = block[2][cascade];
        const float near = block[22].y * block[2].z;
        const float start = near + 0.9 * (end - near);
        const float t = clamp((depth - start) / max(end - start, 1.1920929e-7), 0.0, 1.0);
        if (t > 0.0) return mix(share, receiverCascadeShare(map, block, kind, tiles, surface, cascade + 1), t);
    }
    return share;
}

float receiverLightSpaceShare(const sampler2D map, const vec4 block[24], const int kind, const vec3 surface) {
    return receiverLightSpaceShareOf(map, block, kind, kReceiverTiles, kReceiverSmooth, surface);
}

// The share of one shadow of the first slot's kind and options.
float receiverFirstShare(const sampler2D map, const vec4 block[24], const vec3 surface) {
#if defined(SPOT)
    return receiverSpotShare(map, block, kReceiverFilter, surface);
#elif defined(POINT)
    return receiverPointShare(map, block, kReceiverFilter, surface);
#else
    return receiverLightSpaceShare(map, block, kReceiverFilter, surface);
#endif
}

float receiverShare(const vec3 surface) {
    float share = receiverFirstShare(uShadowMap, uShadow, surface);
    // The pair's second shadow (the scene orders the pair by kind) holds
    // back its own share of what the first lets through.
#if defined(SECOND_POINT)
    share *= receiverPointShare(uSecondShadowMap, uSecondShadow, kReceiverSecondFilter, surface);
#elif defined(SECOND_LIGHTSPACE)
    share *= receiverLightSpaceShare(uSecondShadowMap, uSecondShadow, kReceiverSecondFilter, surface);
#elif defined(SECOND)
    share *= receiverSpotShare(uSecondShadowMap, uSecondShadow, kReceiverSecondFilter, surface);
#endif
    return share;
}

#ifdef GENERAL
// Whether the surface lies inside the range box of the block's rows 18-20.
bool receiverInsideRangeBox(const vec4 block[24], const vec3 surface) {
    const vec4 p = vec4(surface, 1.0);
    const vec3 unit = vec3(dot(block[18], p), dot(block[19], p), dot(block[20], p));
    return all(lessThanEqual(abs(unit), vec3(1.0)));
}

// A slot's share as its block's word 91 describes the shadow; 1 (all of
// the light) for an empty slot.
float receiverGeneralShare(const sampler2D map, const vec4 block[24], const vec3 surface) {
    const int word = int(block[22].w + 0.5);
    if (word <= 0) return 1.0;
    if (((word - 1) & 128) != 0 && !receiverInsideRangeBox(block, surface)) return 1.0;
    const int kind = (word - 1) & 3;
    const int filterKind = ((word - 1) >> 2) & 7;
    if (kind == 1) return receiverSpotShare(map, block, filterKind, surface);
    if (kind == 2) return receiverPointShare(map, block, filterKind, surface);
    return receiverLightSpaceShareOf(map, block, filterKind, ((word - 1) & 32) != 0 ? 3 : 1, ((word - 1) & 64) != 0,
                                     surface);
}

bool receiverGeneralFilled(const vec4 block[24]) { return block[22].w > 0.5; }

// The mask of the four slots: a group's shares multiply; with both groups
// group 0's shadow goes into red, group 1's into green, the larger into blue.
vec4 receiverGeneralMask(const vec3 surface) {
    const float group0 = 1.0 - receiverGeneralShare(uShadowMap, uShadow, surface) *
                                   receiverGeneralShare(uSecondShadowMap, uSecondShadow, surface);
    const float group1 = 1.0 - receiverGeneralShare(uThirdShadowMap, uThirdShadow, surface) *
                                   receiverGeneralShare(uFourthShadowMap, uFourthShadow, surface);
    const bool has0 = receiverGeneralFilled(uShadow) || receiverGeneralFilled(uSecondShadow);
    const bool has1 = receiverGeneralFilled(uThirdShadow) || receiverGeneralFilled(uFourthShadow);
    if (has0 && has1) return vec4(group0, group1, max(group0, group1), 1.0);
    const float only = has1 ? group1 : group0;
    return vec4(only, only, only, 1.0);
}
#endif

void main() {
#ifdef GENERAL
    oShare = receiverGeneralMask(vWorld);
#else
#ifdef RESOLVE
    const ivec2 texel = ivec2(gl_FragCoord.xy);
    const vec2 size = vec2(textureSize(uSceneDepth, 0));
    const float depth = texelFetch(uSceneDepth, texel, 0).r;
    const vec2 ndc = vec2(gl_FragCoord.x / size.x * 2.0 - 1.0, 1.0 - gl_FragCoord.y / size.y * 2.0);
    const vec4 h = vec4(ndc, depth, 1.0) * uInverseViewProjection;
    const float share = depth < 1.0 ? receiverShare(h.xyz / h.w) : 1.0;
#else
    const float share = receiverShare(vWorld);
#endif
#ifdef BOTH_GROUPS
    const float other = 1.0 - receiverFirstShare(uSecondShadowMap, uSecondShadow, vWorld);
    oShare = vec4(1.0 - share, other, max(1.0 - share, other), 1.0);
#else
    oShare = vec4(1.0 - share, 1.0 - share, 1.0 - share, 1.0);
#endif
#endif
}
