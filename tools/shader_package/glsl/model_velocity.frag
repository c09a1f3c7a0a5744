#version 450
// A model pixel in the velocity pass (both variants: 1 for the feedback
// blur, 0 for the reconstruction, which differ only in block 648's limit):
// the difference of the texture coordinates where the point is now and
// where it was a frame ago, times the scale (block 648 word 3), its length
// kept to the limit (word 2, none when 0), in the velocity map's encoding.
//! resource CB648 cbuffer 0
//! output SV_Target 0
#include "filter_motion_common.glsl"
layout(std140, row_major, binding = 14) uniform MotionBlock {
    vec4 uTerms;
    mat4 uReprojection;
};
layout(location = 0) in vec4 vNow;
layout(location = 1) in vec4 vBefore;
layout(location = 0) out vec4 oColour;
void main() {
    const vec2 now = vNow.xy / vNow.w;
    const vec2 was = vBefore.w != 0.0 ? vBefore.xy / vBefore.w : now;
    vec2 velocity = (now - was) * vec2(0.5, -0.5) * uTerms.w;
    const float length2 = dot(velocity, velocity);
    if (uTerms.z > 0.0 && length2 > uTerms.z * uTerms.z) velocity *= uTerms.z / sqrt(length2);
    oColour = encodeVelocity(velocity);
}
