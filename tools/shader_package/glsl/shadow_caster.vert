#version 450
// A shadow caster's vertex of the scene meshes' layout in world space (the
// frame's fixed transform), taken to the light's clip space by the view
// block the caster pass set; the world position goes on to the pixel work.
// The pass's clip-plane block (2741: six planes with inward normals, open
// planes unless a stable cascade tightened them) clips what lies outside.
//! resource CB377 cbuffer 0
//! resource CB2741 cbuffer 1
//! input 0 0xF
//! input 1 0xF
//! output SV_ClipDistance 6
layout(std140, row_major, binding = 0) uniform ViewBlock {
    mat4 uViewProjection;
    vec4 uPosition;   // xyz: camera position, w: near clip
    vec4 uDirection;  // xyz: camera direction, w: target distance
};
layout(std140, binding = 1) uniform ClipBlock {
    vec4 uClipPlanes[6];  // xyz: normal, w: offset
};
layout(location = 0) in vec4 aPositionNormal;
layout(location = 1) in vec4 aNormalCoord;
layout(location = 0) out vec4 vWorld;
out gl_PerVertex {
    vec4 gl_Position;
    float gl_ClipDistance[6];
};
void main() {
    const vec4 world = vec4(aPositionNormal.xyz, 1.0);
    gl_Position = world * uViewProjection;
    for (int i = 0; i < 6; ++i) gl_ClipDistance[i] = dot(uClipPlanes[i], world);
    vWorld = world + vec4(aNormalCoord * 0.0);
}
