#version 450
// The offset screen quad (28 bytes): x, y in clip space and the first
// coordinates packed as one four-float element, the second coordinates,
// then the colour bytes.
//! input 0 0xF
//! input 1 0x3
//! input 2 0xF
layout(location = 0) in vec4 aVertex;
layout(location = 1) in vec2 aSecond;
layout(location = 2) in vec4 aColour;
layout(location = 0) out vec2 vCoord;
layout(location = 1) out vec2 vSecond;
layout(location = 2) out vec4 vColour;
out gl_PerVertex { vec4 gl_Position; };
void main() {
    gl_Position = vec4(aVertex.xy, 0.0, 1.0);
    vCoord = aVertex.zw;
    vSecond = aSecond;
    vColour = aColour;
}
