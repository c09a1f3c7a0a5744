#version 450
// The camera velocity (work 1796, shader 2928 variant 1): the pixel's clip
// position at its device depth (slot 851) through the reprojection matrix
// gives its clip position a frame ago; the velocity is the difference of
// the two texture coordinates times the scale, its length kept to the
// limit (none when the limit is 0).
//! resource Param851 texture 0
//! resource SamplerGui392 sampler 0
//! resource CB648 cbuffer 0
//! pair 0 0 0
//! output SV_Target 0
#include "filter_motion_common.glsl"
layout(std140, row_major, binding = 14) uniform MotionBlock {
    vec4 uTerms;
    mat4 uReprojection;
};
layout(binding = 16) uniform sampler2D uDepth;
layout(location = 0) in vec2 vCoord;
layout(location = 0) out vec4 oColour;
void main() {
    const ivec2 size = textureSize(uDepth, 0);
    const float depth = texelFetch(uDepth, clamp(ivec2(floor(vCoord * vec2(size))), ivec2(0), size - 1), 0).r;
    const vec4 clip = vec4(vCoord.x * 2.0 - 1.0, 1.0 - vCoord.y * 2.0, depth, 1.0);
    const vec4 before = clip * uReprojection;
    const vec2 was = before.w != 0.0 ? before.xy / before.w : clip.xy;
    vec2 velocity = (clip.xy - was) * vec2(0.5, -0.5) * uTerms.w;
    const float length2 = dot(velocity, velocity);
    if (uTerms.z > 0.0 && length2 > uTerms.z * uTerms.z) velocity *= uTerms.z / sqrt(length2);
    oColour = encodeVelocity(velocity);
}
