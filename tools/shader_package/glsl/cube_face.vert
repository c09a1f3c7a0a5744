#version 450
// The cube-face quad of the environment maps: clip x, y and the cube
// direction the corner looks up (20 bytes a vertex).
//! input 0 0x3
//! input 1 0x7
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec3 aDirection;
layout(location = 0) out vec3 vDirection;
out gl_PerVertex { vec4 gl_Position; };
void main() {
    gl_Position = vec4(aPosition, 0.0, 1.0);
    vDirection = aDirection;
}
