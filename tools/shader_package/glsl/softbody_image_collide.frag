#version 450
// The soft body's image-space collision (technique 17): the current
// positions kept above the surfaces of the image-space texture t13 seen
// through the image-space camera of block 3007 (rows 0-3 its matrix, row
// 32 its depth axis; a zero camera, used when no image-space unit is
// alive, leaves every point). t0 the current positions (w: mobility, 0
// pinned, which stay):
//   out = (aboveSurface(x, image camera, image axis, t13, 0), x.w)
// (softbody_surface.glsl)
//! resource CBSoftBodyProjection cbuffer 0
//! resource Param3040 texture 0
//! resource Param3051 texture 13
//! pair 0 255 0
//! pair 13 255 13
//! output SV_Target 0
layout(std140, row_major, binding = 14) uniform ProjectionBlock {
    mat4 uImage;
    mat4 uApprox;
    vec4 uUnused[24];
    vec4 uImageAxis;
    vec4 uApproxAxis;
};
layout(binding = 16) uniform sampler2D uCurrent;
layout(binding = 29) uniform sampler2D uImageSpace;
layout(location = 0) out vec4 oPosition;
#include "softbody_surface.glsl"
void main() {
    const vec4 x = texelFetch(uCurrent, ivec2(gl_FragCoord.xy), 0);
    oPosition = x.w > 0.0 ? vec4(aboveSurface(x.xyz, uImage, uImageAxis.xyz, uImageSpace, 0.0), x.w) : x;
}
