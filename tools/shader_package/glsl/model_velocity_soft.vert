#version 450
// A soft-body primitive's vertex in the velocity pass (slot 1812 bound to
// 1813): the simulated point at the vertex's texel now (slot 929) and at
// the step before (slot 931), both placed in the world by the soft body's
// base matrix (block 602), through the view-projection of the view block
// (377) and of the previous-camera block (379). The pixel work writes the
// difference of the two as the velocity.
//! resource CB377 cbuffer 0
//! resource CB602 cbuffer 1
//! resource CB379 cbuffer 2
//! resource Param929 texture 0
//! resource Param931 texture 1
//! pair 0 255 0
//! pair 1 255 1
//! input 0 0x7
//! input 3 0x3
//! if !WEIGHTS8,!RIGID input 6 0x3
//! if WEIGHTS8 input 8 0x3
//! if RIGID input 4 0x3
layout(std140, row_major, binding = 0) uniform ViewBlock {
    mat4 uViewProjection;
};
layout(std140, row_major, binding = 2) uniform PreviousBlock {
    mat4 uPreviousViewProjection;
};
layout(binding = 0) uniform sampler2D uPositions;
layout(binding = 1) uniform sampler2D uPreviousPositions;
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec2 aCoord;
#include "model_soft_common.glsl"
layout(location = 0) out vec4 vNow;
layout(location = 1) out vec4 vBefore;
out gl_PerVertex { vec4 gl_Position; };
void main() {
    const vec3 unused = (aPosition + vec3(aCoord, 0.0)) * 0.0;
    gl_Position = vec4(softWorld(uPositions) + unused, 1.0) * uViewProjection;
    vNow = gl_Position;
    vBefore = vec4(softWorld(uPreviousPositions), 1.0) * uPreviousViewProjection;
}
