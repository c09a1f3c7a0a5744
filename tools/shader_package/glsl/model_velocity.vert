#version 450
// A rigid model vertex in the velocity pass: its world position (with
// WORLD the unit's world matrix as the three transposed rows of block
// 381, else the position as it stands) through the view-projection of the
// view block (377) and of the previous-camera block (379). A unit that
// moved since the last frame writes into 379 the previous view-projection
// after the change of its world matrix, so the two clip positions are where
// the point is now and where it was a frame ago.
//! resource CB377 cbuffer 0
//! if WORLD resource CB381 cbuffer 1
//! resource CB379 cbuffer 2
//! input 0 0x7
//! input 1 0xF
//! input 2 0xF
//! input 3 0x3
layout(std140, row_major, binding = 0) uniform ViewBlock {
    mat4 uViewProjection;
};
#ifdef WORLD
layout(std140, binding = 1) uniform WorldBlock {
    vec4 uWorld[4];  // rows 0-2: the transposed world matrix
};
#endif
layout(std140, row_major, binding = 2) uniform PreviousBlock {
    mat4 uPreviousViewProjection;
};
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aNormal;
layout(location = 2) in vec4 aTangent;
layout(location = 3) in vec2 aCoord;
layout(location = 0) out vec4 vNow;
layout(location = 1) out vec4 vBefore;
out gl_PerVertex { vec4 gl_Position; };
void main() {
    vec3 position = aPosition + (aNormal.xyz + aTangent.xyz + vec3(aCoord, 0.0)) * 0.0;
#ifdef WORLD
    const vec4 p = vec4(aPosition, 1.0);
    position = vec3(dot(uWorld[0], p), dot(uWorld[1], p), dot(uWorld[2], p));
#endif
    gl_Position = vec4(position, 1.0) * uViewProjection;
    vNow = gl_Position;
    vBefore = vec4(position, 1.0) * uPreviousViewProjection;
}
