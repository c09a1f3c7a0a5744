#version 450
// The clear quad: x, y, depth and a colour per vertex. The input layout
// packs the seven floats as four (x, y, depth, red) and three (green,
// blue, alpha).
//! input 0 0xF
//! input 1 0x7
layout(location = 0) in vec4 aPosition;
layout(location = 1) in vec3 aColour;
layout(location = 0) out vec4 vColour;
out gl_PerVertex { vec4 gl_Position; };
void main() {
    gl_Position = vec4(aPosition.xyz, 1.0);
    vColour = vec4(aPosition.w, aColour);
}
