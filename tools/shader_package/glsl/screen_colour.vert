#version 450
// The coloured screen strip (12 bytes): x, y in clip space, then the colour
// bytes read normalised.
//! input 0 0x3
//! input 1 0xF
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec4 aColour;
layout(location = 0) out vec4 vColour;
out gl_PerVertex { vec4 gl_Position; };
void main() {
    gl_Position = vec4(aPosition, 0.0, 1.0);
    vColour = aColour;
}
