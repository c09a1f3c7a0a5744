#version 450
// The texture blend quad (28 bytes a vertex): x, y in clip space, the
// texture coordinates and the cube direction of the corner, packed by the
// input layout as a four-float element and a three-float element.
//! input 0 0xF
//! input 1 0x7
layout(location = 0) in vec4 aPositionCoord;
layout(location = 1) in vec3 aDirection;
layout(location = 0) out vec2 vCoord;
layout(location = 1) out vec3 vDirection;
out gl_PerVertex { vec4 gl_Position; };
void main() {
    gl_Position = vec4(aPositionCoord.xy, 0.0, 1.0);
    vCoord = aPositionCoord.zw;
    vDirection = aDirection;
}
