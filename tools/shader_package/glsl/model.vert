#version 450
// A rigid model vertex. With WORLD the unit's world matrix arrives as the
// three transposed rows of block 381, each output coordinate the dot
// product of a row with (x, y, z, 1); without it the frame's fixed
// transform leaves positions in world space. The view block's
// view-projection (slot 377, in the engine's row order) takes the point to
// clip space; the normal (a signed-normalised four-byte element) turns with
// the world rows. With SKY_FOG the point's place from the camera goes on
// to the pixel work, which fogs by the distance and the ray's direction.
// With PARABOLOID (the environment maps' paraboloid halves: slot 1064 at
// 1869) the view (block 377 words 28-43) takes the point to view space,
// where paraboloid_place.glsl places it with the depth terms of block 657,
// so models show in the halves as the primitives do.
//! resource CB377 cbuffer 0
//! if WORLD resource CB381 cbuffer 1
//! if PARABOLOID resource CB657 cbuffer 2
//! input 0 0x7
//! input 1 0xF
//! input 2 0xF
//! input 3 0x3
layout(std140, row_major, binding = 0) uniform ViewBlock {
    mat4 uViewProjection;
    vec4 uPosition;   // xyz: camera position, w: near clip
    vec4 uDirection;  // xyz: camera direction, w: target distance
#ifdef PARABOLOID
    vec4 uLogDepth;
    mat4 uView;
#endif
};
#ifdef PARABOLOID
layout(std140, binding = 2) uniform DepthTermsBlock { vec4 uDepthTerms; };
#include "paraboloid_place.glsl"
#endif
#ifdef WORLD
layout(std140, binding = 1) uniform WorldBlock {
    vec4 uWorld[4];  // rows 0-2: the transposed world matrix
};
#endif
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aNormal;
layout(location = 2) in vec4 aTangent;
layout(location = 3) in vec2 aCoord;
layout(location = 0) out vec3 vNormal;
layout(location = 1) out vec2 vCoord;
// The clip position, where the pixel work finds its place on the screen.
layout(location = 3) out vec4 vClip;
#ifdef SKY_FOG
layout(location = 4) out vec3 vView;
#endif
out gl_PerVertex { vec4 gl_Position; };
void main() {
    vec3 position = aPosition;
    vec3 normal = aNormal.xyz;
#ifdef WORLD
    const vec4 p = vec4(aPosition, 1.0);
    position = vec3(dot(uWorld[0], p), dot(uWorld[1], p), dot(uWorld[2], p));
    normal = vec3(dot(uWorld[0].xyz, normal), dot(uWorld[1].xyz, normal), dot(uWorld[2].xyz, normal));
#endif
#ifdef PARABOLOID
    gl_Position = paraboloidClip((vec4(position, 1.0) * uView).xyz, uDepthTerms.xy);
#else
    gl_Position = vec4(position, 1.0) * uViewProjection;
#endif
    vClip = gl_Position;
#ifdef SKY_FOG
    vView = position - uPosition.xyz;
#endif
    vNormal = normal + aTangent.xyz * 0.0;
    vCoord = aCoord;
}
