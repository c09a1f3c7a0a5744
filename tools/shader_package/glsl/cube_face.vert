#version 450
// The cube-face quad of the environment maps: clip x, y and the cube
// direction the corner looks up (20 bytes a vertex), packed by the input
// layout as a four-float element and a one-float element.
//! input 0 0xF
//! input 1 0x1
layout(location = 0) in vec4 aPositionDirection;
layout(location = 1) in float aDirectionZ;
layout(location = 0) out vec3 vDirection;
out gl_PerVertex { vec4 gl_Position; };
void main() {
    gl_Position = vec4(aPositionDirection.xy, 0.0, 1.0);
    vDirection = vec3(aPositionDirection.zw, aDirectionZ);
}
