#version 450
// The projector's frustum volume (layout 4): corners already in clip space
// after the division (x, y), drawn at depth 0; the colour word is not read.
// The pixel work finds its surface from the scene's depth, not from here.
//! input 0 0x3
layout(location = 0) in vec2 aCorner;
layout(location = 0) out vec2 vCoord;
out gl_PerVertex { vec4 gl_Position; };
void main() {
    gl_Position = vec4(aCorner, 0.0, 1.0);
    vCoord = aCorner * vec2(0.5, -0.5) + 0.5;
}
