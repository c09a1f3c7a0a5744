#version 450
// A model vertex drawn into the image-space collision texture (the
// soft-body shader's techniques 0 and 1). The camera is the collision box's
// orthographic camera of block 3007: rows 0-3 its view-projection in the
// engine's row order, row 32 its depth axis (from the centre of the box's
// +z face to the eye, as long as the box is deep). The vertex is placed in
// the world by its unit's world matrix (RIGID: the three transposed rows of
// block 381) or skinned on the palette path (model_skin_common.glsl).
//
// To the pixel work go:
//   the surface's height along the depth axis, s = 1 - d / depth, where d is
//   the point's distance from the eye's face: 0 on the box's +z face, 1 on
//   its -z face. With the projection's near plane 1 in front of the eye and
//   its far plane 1 beyond the +z face, clip z = (d - 1) / depth, so
//   s = 1 - z - 1 / depth;
//   the world normal in the camera's frame: x along the image's right, y
//   along its up, z along the depth axis (towards the eye).
//! resource CBSoftBodyProjection cbuffer 3
//! if RIGID resource CB381 cbuffer 4
//! if !RIGID resource CB556 cbuffer 1
//! if !RIGID resource CB603 cbuffer 2
//! if !RIGID resource Param879 texture 0
//! if !RIGID pair 0 255 0
//! input 0 0x7
//! input 1 0xF
//! if !RIGID input 4 0xF uint
//! if !RIGID,!WEIGHTS8 input 5 0xF
//! if WEIGHTS8 input 5 0xF uint
//! if WEIGHTS8 input 6 0xF
//! if WEIGHTS8 input 7 0xF
layout(std140, row_major, binding = 3) uniform SoftBodyProjection {
    mat4 uViewProjection;
    vec4 uUnused[28];
    vec4 uDepthAxis;  // xyz
};
#ifdef RIGID
layout(std140, binding = 4) uniform WorldBlock {
    vec4 uWorld[4];  // rows 0-2: the transposed world matrix
};
#else
#include "model_skin_common.glsl"
#endif
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aNormal;
layout(location = 0) out vec3 vNormal;
layout(location = 1) out float vHeight;
out gl_PerVertex { vec4 gl_Position; };

vec3 alongOrSame(vec3 v) {
    const float length2 = dot(v, v);
    return length2 > 0.0 ? v * inversesqrt(length2) : v;
}

void main() {
#ifdef RIGID
    const vec4 p = vec4(aPosition, 1.0);
    const vec3 position = vec3(dot(uWorld[0], p), dot(uWorld[1], p), dot(uWorld[2], p));
    const vec3 n = aNormal.xyz;
    const vec3 normal = vec3(dot(uWorld[0].xyz, n), dot(uWorld[1].xyz, n), dot(uWorld[2].xyz, n));
#else
    const Skinned s = skinVertex(aPosition, aNormal.xyz, vec3(0.0));
    const vec3 position = s.position;
    const vec3 normal = s.normal;
#endif
    gl_Position = vec4(position, 1.0) * uViewProjection;
    const float depth = length(uDepthAxis.xyz);
    vHeight = depth > 0.0 ? 1.0 - gl_Position.z / gl_Position.w - 1.0 / depth : 0.0;
    vNormal = vec3(dot(normal, alongOrSame(uViewProjection[0].xyz)), dot(normal, alongOrSame(uViewProjection[1].xyz)),
                   dot(normal, alongOrSame(uDepthAxis.xyz)));
}
