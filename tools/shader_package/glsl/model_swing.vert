#version 450
// A rigid model vertex swayed by the scene's winds (slot 1628 bound to
// 1629): placed in the world as model.vert places it (with WORLD through
// block 381), then moved as model_swing_common.glsl says; the swing vertex
// is the second stream (location 4), with TWO the third (location 5).
//! resource CB377 cbuffer 0
//! if WORLD resource CB381 cbuffer 1
//! resource CB545 cbuffer 2
//! if !TWO resource CB595 cbuffer 3
//! if TWO resource CB596 cbuffer 3
//! input 0 0x7
//! input 1 0xF
//! input 2 0xF
//! input 3 0x3
//! input 4 0xF
//! if TWO input 5 0xF
layout(std140, row_major, binding = 0) uniform ViewBlock {
    mat4 uViewProjection;
    vec4 uPosition;
    vec4 uDirection;
};
#ifdef WORLD
layout(std140, binding = 1) uniform WorldBlock {
    vec4 uWorld[4];
};
#endif
#define SWING_WIND_BINDING 2
#define SWING_VECTOR_BINDING 3
#include "model_swing_common.glsl"
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aNormal;
layout(location = 2) in vec4 aTangent;
layout(location = 3) in vec2 aCoord;
layout(location = 4) in vec4 aSwing;
#ifdef TWO
layout(location = 5) in vec4 aAfterSwing;
#endif
layout(location = 0) out vec3 vNormal;
layout(location = 1) out vec2 vCoord;
layout(location = 3) out vec4 vClip;
out gl_PerVertex { vec4 gl_Position; };

void main() {
    vec3 position = aPosition;
    vec3 normal = aNormal.xyz;
#ifdef WORLD
    const vec4 p = vec4(aPosition, 1.0);
    position = vec3(dot(uWorld[0], p), dot(uWorld[1], p), dot(uWorld[2], p));
    normal = vec3(dot(uWorld[0].xyz, normal), dot(uWorld[1].xyz, normal), dot(uWorld[2].xyz, normal));
#endif
#ifdef TWO
    const vec3 moved = swayed(position, aSwing, aAfterSwing);
#else
    const vec3 moved = swayed(position, aSwing, vec4(0.0));
#endif
    gl_Position = vec4(moved, 1.0) * uViewProjection;
    vClip = gl_Position;
    vNormal = normal + aTangent.xyz * 0.0;
    vCoord = aCoord;
}
