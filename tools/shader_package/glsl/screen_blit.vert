#version 450
// The blit quad: x, y in clip space and the source coordinates, packed by
// the input layout as one four-float element.
//! input 0 0xF
layout(location = 0) in vec4 aVertex;
layout(location = 0) out vec2 vCoord;
out gl_PerVertex { vec4 gl_Position; };
void main() {
    gl_Position = vec4(aVertex.xy, 0.0, 1.0);
    vCoord = aVertex.zw;
}
