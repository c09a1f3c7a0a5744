#version 450
// The indirect light's screen quad (layout 71: x, y, z in clip space),
// drawn at depth 0; its texture coordinate u = x / 2 + 1 / 2,
// v = 1 / 2 - y / 2 (row 0 at the top).
//! input 0 0x7
layout(location = 0) in vec3 aPosition;
layout(location = 0) out vec2 vCoord;
out gl_PerVertex { vec4 gl_Position; };
void main() {
    gl_Position = vec4(aPosition.xy, 0.0, 1.0);
    vCoord = vec2(aPosition.x * 0.5 + 0.5, 0.5 - aPosition.y * 0.5);
}
