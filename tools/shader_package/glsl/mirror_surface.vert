#version 450
// The planar mirror's surface: the vertex holds its world corner, so the
// view block takes it to clip space as it is; the world point goes on to
// the pixel work, which projects it with the reflected camera. The packed
// normal and the coordinate are carried for surfaces that shade them.
//! resource CB377 cbuffer 0
//! input 0 0x7
//! input 1 0xF
//! input 2 0x3
layout(std140, row_major, binding = 0) uniform ViewBlock {
    mat4 uViewProjection;
};
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aNormal;
layout(location = 2) in vec2 aCoord;
layout(location = 0) out vec3 vWorld;
layout(location = 1) out vec2 vCoord;
out gl_PerVertex { vec4 gl_Position; };
void main() {
    vWorld = aPosition + aNormal.xyz * 0.0;
    vCoord = aCoord;
    gl_Position = vec4(aPosition, 1.0) * uViewProjection;
}
