#version 450
// The ambient shadow's box (layout 111): the projector's clip-box corners
// (x, y, depth, 1), taken to the screen by rows 0-3 of block 839 (the
// projector's inverse view-projection times the camera's).
//! resource CB839 cbuffer 0
//! input 0 0xF
layout(std140, row_major, binding = 0) uniform ShadowBlock {
    mat4 uToScreen;
    mat4 uToProjector;
    vec4 uFadeA;  // 0, f0, f1, f2
    vec4 uFadeB;  // f3, intensity
};
layout(location = 0) in vec4 aCorner;
out gl_PerVertex { vec4 gl_Position; };
void main() { gl_Position = aCorner * uToScreen; }
