#version 450
// The tone table's line: x, y in clip space and the coordinate packed as
// one four-float element, then the colour bytes.
//! input 0 0xF
//! input 1 0xF
layout(location = 0) in vec4 aVertex;
layout(location = 1) in vec4 aColour;
layout(location = 0) out vec2 vCoord;
layout(location = 1) out vec4 vColour;
out gl_PerVertex { vec4 gl_Position; };
void main() {
    gl_Position = vec4(aVertex.xy, 0.0, 1.0);
    vCoord = aVertex.zw;
    vColour = aColour;
}
