#version 450
// The default material's mesh: position, normal and a coordinate, packed
// by the input layout as two four-float elements.
//! input 0 0xF
//! input 1 0xF
layout(location = 0) in vec4 aPositionNormal;
layout(location = 1) in vec4 aNormalCoord;
layout(location = 0) out vec3 vNormal;
out gl_PerVertex { vec4 gl_Position; };
void main() {
    gl_Position = vec4(aPositionNormal.xyz, 1.0);
    vNormal = vec3(aPositionNormal.w, aNormalCoord.xy);
}
