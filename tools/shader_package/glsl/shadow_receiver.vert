#version 450
// A shadow receiver's vertex of the scene meshes' layout in world space (the
// frame's fixed transform), taken to clip space by the view block; the world
// position goes on to the pixel work, which looks it up in the shadow map.
//! resource CB377 cbuffer 0
//! input 0 0xF
//! input 1 0xF
layout(std140, row_major, binding = 0) uniform ViewBlock {
    mat4 uViewProjection;
};
layout(location = 0) in vec4 aPositionNormal;
layout(location = 1) in vec4 aNormalCoord;
layout(location = 0) out vec3 vWorld;
out gl_PerVertex { vec4 gl_Position; };
void main() {
    const vec4 world = vec4(aPositionNormal.xyz, 1.0);
    gl_Position = world * uViewProjection;
    vWorld = world.xyz + aNormalCoord.xyz * 0.0;
}
