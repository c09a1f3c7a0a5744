#version 450
// A soft-body primitive's vertex (slot 1628 bound to 1631): its position is
// the simulated one at the vertex's texel (the second stream, two floats:
// column and row, at location 6, 8 after the 44-byte format, 4 after the
// rigid one) in the newest position texture (slot 929), placed in the world
// by the soft body's base matrix (block 602: three transposed rows, then the
// texture's width and row count). The model's own stream gives only the
// texture coordinate; the normal is left to the pixel work's default.
//! resource CB377 cbuffer 0
//! resource CB602 cbuffer 1
//! resource Param929 texture 0
//! pair 0 255 0
//! input 0 0x7
//! input 3 0x3
//! if !WEIGHTS8,!RIGID input 6 0x3
//! if WEIGHTS8 input 8 0x3
//! if RIGID input 4 0x3
layout(std140, row_major, binding = 0) uniform ViewBlock {
    mat4 uViewProjection;
    vec4 uPosition;
    vec4 uDirection;
};
layout(binding = 0) uniform sampler2D uPositions;
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec2 aCoord;
#include "model_soft_common.glsl"
layout(location = 0) out vec3 vNormal;
layout(location = 1) out vec2 vCoord;
layout(location = 3) out vec4 vClip;
out gl_PerVertex { vec4 gl_Position; };
void main() {
    const vec3 world = softWorld(uPositions) + aPosition * 0.0;
    gl_Position = vec4(world, 1.0) * uViewProjection;
    vClip = gl_Position;
    vNormal = vec3(0.0);
    vCoord = aCoord;
}
