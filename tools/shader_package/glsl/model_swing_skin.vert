#version 450
// A skinned model vertex swayed by the scene's winds (slot 1628 bound to
// 1629): skinned on the palette path (model_skin_common.glsl), then moved
// in the world as model_swing_common.glsl says. The swing vertex follows
// the model's vertex elements: location 6 (8 after the 44-byte format),
// with TWO the next one. With ATTRIBUTES the first joint's texel of the 1D
// joint attribute texture (slot 933) goes to the pixel stage.
//! resource CB377 cbuffer 0
//! resource CB556 cbuffer 1
//! resource CB603 cbuffer 2
//! resource Param879 texture 0
//! pair 0 255 0
//! if ATTRIBUTES resource Param933 texture 1
//! if ATTRIBUTES pair 1 255 1
//! resource CB545 cbuffer 3
//! if !TWO resource CB595 cbuffer 4
//! if TWO resource CB596 cbuffer 4
//! input 0 0x7
//! input 1 0xF
//! input 2 0xF
//! input 3 0x3
//! input 4 0xF uint
//! if !WEIGHTS8 input 5 0xF
//! if !WEIGHTS8 input 6 0xF
//! if !WEIGHTS8,TWO input 7 0xF
//! if WEIGHTS8 input 5 0xF uint
//! if WEIGHTS8 input 6 0xF
//! if WEIGHTS8 input 7 0xF
//! if WEIGHTS8 input 8 0xF
//! if WEIGHTS8,TWO input 9 0xF
layout(std140, row_major, binding = 0) uniform ViewBlock {
    mat4 uViewProjection;
    vec4 uPosition;
    vec4 uDirection;
};
#include "model_skin_common.glsl"
#define SWING_WIND_BINDING 3
#define SWING_VECTOR_BINDING 4
#include "model_swing_common.glsl"
#ifdef ATTRIBUTES
layout(binding = 1) uniform sampler1D uAttributes;
#endif
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aNormal;
layout(location = 2) in vec4 aTangent;
layout(location = 3) in vec2 aCoord;
#ifdef WEIGHTS8
layout(location = 8) in vec4 aSwing;
#ifdef TWO
layout(location = 9) in vec4 aAfterSwing;
#endif
#else
layout(location = 6) in vec4 aSwing;
#ifdef TWO
layout(location = 7) in vec4 aAfterSwing;
#endif
#endif
layout(location = 0) out vec3 vNormal;
layout(location = 1) out vec2 vCoord;
layout(location = 2) out vec4 vAttribute;
layout(location = 3) out vec4 vClip;
out gl_PerVertex { vec4 gl_Position; };

void main() {
    const Skinned s = skinVertex(aPosition, aNormal.xyz, aTangent.xyz);
#ifdef TWO
    const vec3 moved = swayed(s.position, aSwing, aAfterSwing);
#else
    const vec3 moved = swayed(s.position, aSwing, vec4(0.0));
#endif
    gl_Position = vec4(moved, 1.0) * uViewProjection;
    vClip = gl_Position;
    vNormal = s.normal + s.tangent * 0.0;
    vCoord = aCoord;
#ifdef ATTRIBUTES
    vAttribute = texelFetch(uAttributes, min(int(aJoints.x), 255), 0);
#else
    vAttribute = vec4(1.0);
#endif
}
