#version 450
// The dome grid's vertex (passes 10 and 11): the grid coordinate as a
// direction about the camera (view block 377), at depth 1; the direction
// goes on to the pixel work, which normalises it. Each vertex reads its own
// texel of the Rayleigh and Mie scatter maps (slots 3108, 3109) and, with a
// cloud slab (a cloud term and a thickness above 0), of the cloud map (3111):
// texel (c, r) holds vertex (c, r), so the pixels between take the vertices'
// values interpolated and read no map themselves. The Rayleigh light,
// 0.75 bR (1 + c^2) times its map, is smooth enough to be weighed here at
// the vertex's angle to the sun (across a cell of the 32 x 32 grid it
// strays from the pixel's own by well under 1/255 of its size), and the
// cloud light adds to it; the Mie phase, sharp about the sun, stays with
// the pixel. HORIZON takes rays below the horizon at the horizon for the
// phase (the horizon scatter passes did the same for the maps).
//! resource CB377 cbuffer 0
//! resource CBSky cbuffer 1
//! resource Param3108 texture 0
//! pair 0 255 0
//! resource Param3109 texture 1
//! pair 1 255 1
//! resource Param3111 texture 2
//! pair 2 255 2
//! input 0 0x3
#define SKY_BLOCK_BINDING 1
#include "sky_common.glsl"
layout(std140, row_major, binding = 0) uniform ViewBlock {
    mat4 uViewProjection;
    vec4 uPosition;
    vec4 uDirection;
};
layout(binding = 0) uniform sampler2D uRayleighScatter;
layout(binding = 1) uniform sampler2D uMieScatter;
layout(binding = 2) uniform sampler2D uCloudScatter;
layout(location = 0) in vec2 aGrid;
layout(location = 1) out vec3 vDirection;
layout(location = 2) out vec3 vLight;
layout(location = 3) out vec3 vMie;
out gl_PerVertex { vec4 gl_Position; };
void main() {
    const vec3 d = skyDirection(aGrid);
    const vec4 clip = vec4(d, 0.0) * uViewProjection;
    gl_Position = vec4(clip.xy, clip.w * 0.99999, clip.w);
    vDirection = d;
    // The grid's column and row: x = c 2 / (divX - 1) - 1, y = 1 - r 2 / (divY - 1).
    const ivec2 size = textureSize(uRayleighScatter, 0);
    const ivec2 texel = clamp(ivec2(round(vec2(aGrid.x + 1.0, 1.0 - aGrid.y) * 0.5 * vec2(size - 1))), ivec2(0), size - 1);
    vec3 ray = d;
#if defined(HORIZON)
    ray = normalize(vec3(d.x, max(d.y, 0.0), d.z) + vec3(0.0, 1e-4, 0.0));
#endif
    const float c = dot(ray, uSunDirection.xyz);
    // Only with a slab (a cloud term and a thickness) is the cloud map bound.
    const bool slab = uCloud.x > 0.0 && uCloudPhase.z > uCloudPhase.w;
    const vec3 cloud = slab ? texelFetch(uCloudScatter, texel, 0).rgb : vec3(0.0);
    vLight = uRayleighPhase.xyz * (1.0 + c * c) * texelFetch(uRayleighScatter, texel, 0).rgb + cloud;
    vMie = texelFetch(uMieScatter, texel, 0).rgb;
}
