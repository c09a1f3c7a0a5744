#version 450
// A light shaft's volume vertex: a world position (float3), taken to clip
// space by the view block.
//! resource CB377 cbuffer 0
//! input 0 0x7
layout(std140, row_major, binding = 0) uniform ViewBlock {
    mat4 uViewProjection;
};
layout(location = 0) in vec3 aPosition;
out gl_PerVertex { vec4 gl_Position; };
void main() { gl_Position = vec4(aPosition, 1.0) * uViewProjection; }
