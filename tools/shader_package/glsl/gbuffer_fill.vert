#version 450
// The least G-buffer fill: a scene mesh's world-space vertex (the frame's
// fixed transform) through the view block, its normal on to the pixel.
//! resource CB377 cbuffer 0
//! input 0 0xF
//! input 1 0xF
layout(std140, row_major, binding = 0) uniform ViewBlock {
    mat4 uViewProjection;
};
layout(location = 0) in vec4 aPositionNormal;
layout(location = 1) in vec4 aNormalCoord;
layout(location = 0) out vec3 vNormal;
out gl_PerVertex { vec4 gl_Position; };
void main() {
    gl_Position = vec4(aPositionNormal.xyz, 1.0) * uViewProjection;
    vNormal = vec3(aPositionNormal.w, aNormalCoord.xy);
}
