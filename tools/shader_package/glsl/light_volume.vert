#version 450
// A light volume's vertex: the unit mesh placed by the object block 381
// (the transposed world matrix, each coordinate the dot product of a row
// with (x, y, z, 1)) and taken to clip space by the view block. With MESH
// the vertex is the scene meshes' (position, normal, coordinate, packed as
// two four-float elements), else a float3 position. The global light's
// screen quad (GLOBAL) lies in clip space as it is.
//! resource CB377 cbuffer 0
//! if !GLOBAL resource CB381 cbuffer 1
//! if !MESH input 0 0x7
//! if MESH input 0 0xF
//! if MESH input 1 0xF
layout(std140, row_major, binding = 0) uniform ViewBlock {
    mat4 uViewProjection;
};
#ifndef GLOBAL
layout(std140, binding = 1) uniform WorldBlock {
    vec4 uWorld[4];
};
#endif
#ifdef MESH
layout(location = 0) in vec4 aPositionNormal;
layout(location = 1) in vec4 aRest;
#define aPosition aPositionNormal.xyz
#else
layout(location = 0) in vec3 aPosition;
#endif
out gl_PerVertex { vec4 gl_Position; };
void main() {
#ifdef GLOBAL
    gl_Position = vec4(aPosition.xy, 0.5, 1.0) + uViewProjection[0] * 0.0;
#else
    const vec4 p = vec4(aPosition, 1.0);
    const vec4 world = vec4(dot(uWorld[0], p), dot(uWorld[1], p), dot(uWorld[2], p), 1.0);
    gl_Position = world * uViewProjection;
#endif
#ifdef MESH
    gl_Position += (aRest + aPositionNormal.wwww) * 0.0;
#endif
}
