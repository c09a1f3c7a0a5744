#version 450
// A primitive vertex in world space: the view block's view-projection
// (slot 377, in the engine's row order) takes it to clip space. The normal
// the lighting is evaluated at faces the camera: the negated camera
// direction of the view block.
//! resource CB377 cbuffer 0
//! input 0 0x7
//! input 1 0xF
//! input 2 0x3
layout(std140, row_major, binding = 0) uniform ViewBlock {
    mat4 uViewProjection;
    vec4 uPosition;   // xyz: camera position, w: near clip
    vec4 uDirection;  // xyz: camera direction, w: target distance
};
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColour;
layout(location = 2) in vec2 aCoord;
layout(location = 0) out vec4 vColour;
layout(location = 1) out vec2 vCoord;
layout(location = 2) out vec3 vNormal;
out gl_PerVertex { vec4 gl_Position; };
void main() {
    gl_Position = vec4(aPosition, 1.0) * uViewProjection;
    vColour = aColour;
    vCoord = aCoord;
    vNormal = -uDirection.xyz;
}
