#version 450
// A rigid model vertex of the outline pass, drawn with its faces turned
// inside out: pushed outwards along its normal on the screen by the
// outline thickness (block 652 word 39, 2 x pixels / (viewport height x
// P[1][1]): times P[1][1] it is the push in clip units of the height,
// times P[0][0] in those of the width), so that the far faces show as a
// rim round the unit. With WORLD the unit's world matrix arrives as the
// three transposed rows of block 381.
//! resource CB377 cbuffer 0
//! if WORLD resource CB381 cbuffer 1
//! resource CB652 cbuffer 2
//! input 0 0x7
//! input 1 0xF
//! input 2 0xF
//! input 3 0x3
layout(std140, row_major, binding = 0) uniform ViewBlock {
    mat4 uViewProjection;
    vec4 uPosition;
    vec4 uDirection;
    vec4 uDepthScale;
    mat4 uView;
    mat4 uInverseView;
    mat4 uProjection;
};
#ifdef WORLD
layout(std140, binding = 1) uniform WorldBlock {
    vec4 uWorld[4];  // rows 0-2: the transposed world matrix
};
#endif
layout(std140, binding = 2) uniform OutlineBlock { vec4 uOutline[12]; };
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aNormal;
layout(location = 2) in vec4 aTangent;
layout(location = 3) in vec2 aCoord;
out gl_PerVertex { vec4 gl_Position; };
void main() {
    vec3 position = aPosition + (aTangent.xyz + vec3(aCoord, 0.0)) * 0.0;
    vec3 normal = aNormal.xyz;
#ifdef WORLD
    const vec4 p = vec4(aPosition, 1.0);
    position = vec3(dot(uWorld[0], p), dot(uWorld[1], p), dot(uWorld[2], p));
    normal = vec3(dot(uWorld[0].xyz, normal), dot(uWorld[1].xyz, normal), dot(uWorld[2].xyz, normal));
#endif
    gl_Position = vec4(position, 1.0) * uViewProjection;
    const vec2 towards = (vec4(normal, 0.0) * uViewProjection).xy;
    const float length2 = dot(towards, towards);
    if (length2 > 1e-12) {
        const vec2 scale = vec2(uProjection[0][0], uProjection[1][1]) * uOutline[9].w;
        gl_Position.xy += towards * inversesqrt(length2) * scale * gl_Position.w;
    }
}
