#version 450
// A skinned model vertex on the palette path (model_skin_common.glsl: the
// palette, the weights classes and the joint-count clamp). With ATTRIBUTES
// the first joint's texel of the 1D joint attribute texture (slot 933) goes
// to the pixel stage.
// Beside the model's vertices a second stream may carry the vertex's texel
// in the GPU skin update's textures (location 6, or 8 after the 44-byte
// format). With UPDATE the vertex is the GPU skin update's position pass:
// its skinned position and tangent go to the geometry stage with the clip
// position of its texel (block 3032: the textures' size). With
// TEXTURE_NORMAL (slot 1628 bound to 1635) the normal is the one the
// update wrote into the normal texture (slot 860) at the vertex's texel.
// With PARABOLOID (the environment maps' paraboloid halves: slot 1064 at
// 1869) the skinned point goes to the view of the half's camera (block 377
// words 28-43) and is placed there as the rigid models' points are
// (paraboloid_place.glsl, with the depth terms of block 657).
//! resource CB377 cbuffer 0
//! resource CB556 cbuffer 1
//! resource CB603 cbuffer 2
//! resource Param879 texture 0
//! pair 0 255 0
//! if ATTRIBUTES resource Param933 texture 1
//! if ATTRIBUTES pair 1 255 1
//! if UPDATE resource CB3032 cbuffer 3
//! if PARABOLOID resource CB657 cbuffer 3
//! if TEXTURE_NORMAL resource Param860 texture 2
//! if TEXTURE_NORMAL pair 2 255 2
//! input 0 0x7
//! input 1 0xF
//! input 2 0xF
//! input 3 0x3
//! input 4 0xF uint
//! if !WEIGHTS8 input 5 0xF
//! if WEIGHTS8 input 5 0xF uint
//! if WEIGHTS8 input 6 0xF
//! if WEIGHTS8 input 7 0xF
//! if UPDATE,!WEIGHTS8 input 6 0x3 uint
//! if UPDATE,WEIGHTS8 input 8 0x3 uint
//! if TEXTURE_NORMAL,!WEIGHTS8 input 6 0x3 uint
//! if TEXTURE_NORMAL,WEIGHTS8 input 8 0x3 uint
layout(std140, row_major, binding = 0) uniform ViewBlock {
    mat4 uViewProjection;
    vec4 uPosition;
    vec4 uDirection;
#ifdef PARABOLOID
    vec4 uLogDepth;
    mat4 uView;
#endif
};
#include "model_skin_common.glsl"
#ifdef PARABOLOID
// The halves draw no skin update, so the update's block binding is free.
layout(std140, binding = 3) uniform DepthTermsBlock { vec4 uDepthTerms; };
#include "paraboloid_place.glsl"
#endif
#ifdef ATTRIBUTES
layout(binding = 1) uniform sampler1D uAttributes;
#endif
#ifdef UPDATE
layout(std140, binding = 3) uniform UpdateBlock {
    vec4 uUpdateSize;  // width, height, 1 / width, 1 / height
};
#endif
#ifdef TEXTURE_NORMAL
layout(binding = 2) uniform sampler2D uNormals;
#endif
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aNormal;
layout(location = 2) in vec4 aTangent;
layout(location = 3) in vec2 aCoord;
#if defined(UPDATE) || defined(TEXTURE_NORMAL)
#ifdef WEIGHTS8
layout(location = 8) in uvec2 aTexel;
#else
layout(location = 6) in uvec2 aTexel;
#endif
#endif
#ifdef UPDATE
layout(location = 0) out vec3 vPosition;
layout(location = 1) out vec3 vTangent;
#else
layout(location = 0) out vec3 vNormal;
layout(location = 1) out vec2 vCoord;
layout(location = 2) out vec4 vAttribute;
// The clip position, where the pixel work finds its place on the screen.
layout(location = 3) out vec4 vClip;
#endif
out gl_PerVertex { vec4 gl_Position; };

void main() {
    const Skinned s = skinVertex(aPosition, aNormal.xyz, aTangent.xyz);
#ifdef UPDATE
    // The texel's centre in clip space (row 0 at the top, as the device's
    // clip convention puts it).
    const vec2 centre = (vec2(aTexel) + 0.5) * uUpdateSize.zw;
    gl_Position = vec4(centre.x * 2.0 - 1.0, 1.0 - centre.y * 2.0, 0.0, 1.0);
    vPosition = s.position;
    vTangent = s.tangent + s.normal * 0.0 + vec3(aCoord, 0.0) * 0.0;
#else
#ifdef PARABOLOID
    gl_Position = paraboloidClip((vec4(s.position, 1.0) * uView).xyz, uDepthTerms.xy);
#else
    gl_Position = vec4(s.position, 1.0) * uViewProjection;
#endif
    vClip = gl_Position;
#ifdef TEXTURE_NORMAL
    vNormal = texelFetch(uNormals, min(ivec2(aTexel), textureSize(uNormals, 0) - 1), 0).xyz + s.tangent * 0.0;
#else
    vNormal = s.normal + s.tangent * 0.0;
#endif
    vCoord = aCoord;
#ifdef ATTRIBUTES
    vAttribute = texelFetch(uAttributes, min(int(aJoints.x), 255), 0);
#else
    vAttribute = vec4(1.0);
#endif
#endif
}
