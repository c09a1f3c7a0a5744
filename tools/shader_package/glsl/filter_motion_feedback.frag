#version 450
// The feedback method's works. SOURCE (1797): the colour copy (slot 849)
// as it is. BLUR (1798-1801): the working image (849) mixed towards its
// average over 9 taps spread evenly along the pixel's velocity (slot 870,
// centred on the pixel) by 4 w, w the pass's weight (block 648 word 3): the
// first pass of one moves the whole way, later ones less. MEDIAN (1799,
// 1801) takes each channel's median of the 9 taps instead of their mean,
// so a streak thinner than half the taps leaves no smear and edges stay
// hard. The taps read through the blur sampler (slot 1814: point at full
// size, 1815 linear at reduced size). COMPOSITE (1802): the last working
// image (849) as it is, for the composite blend.
//! resource Param849 texture 0
//! resource SamplerMotion1814 sampler 0
//! pair 0 0 0
//! if BLUR resource Param870 texture 1
//! if BLUR resource CB648 cbuffer 0
//! if BLUR pair 1 0 1
//! output SV_Target 0
#include "filter_motion_common.glsl"
layout(binding = 16) uniform sampler2D uImage;
#ifdef BLUR
layout(binding = 17) uniform sampler2D uVelocity;
layout(std140, row_major, binding = 14) uniform MotionBlock {
    vec4 uTerms;
    mat4 uReprojection;
};
#endif
layout(location = 0) in vec2 vCoord;
layout(location = 0) out vec4 oColour;
vec4 fetch(sampler2D image, vec2 uv) {
    const ivec2 size = textureSize(image, 0);
    return texelFetch(image, clamp(ivec2(floor(uv * vec2(size))), ivec2(0), size - 1), 0);
}
void main() {
    const vec4 centre = fetch(uImage, vCoord);
#ifdef BLUR
    const vec2 velocity = decodeVelocity(fetch(uVelocity, vCoord));
    vec4 taps[9];
    for (int i = 0; i < 9; ++i) taps[i] = texture(uImage, vCoord + velocity * (float(i) / 8.0 - 0.5));
#ifdef MEDIAN
    // Component-wise min and max sort every channel on its own; the middle
    // of nine is the median.
    for (int i = 0; i < 8; ++i) {
        for (int j = 0; j < 8 - i; ++j) {
            const vec4 low = min(taps[j], taps[j + 1]);
            taps[j + 1] = max(taps[j], taps[j + 1]);
            taps[j] = low;
        }
    }
    const vec4 gathered = taps[4];
#else
    vec4 sum = vec4(0.0);
    for (int i = 0; i < 9; ++i) sum += taps[i];
    const vec4 gathered = sum / 9.0;
#endif
    oColour = mix(centre, gathered, clamp(4.0 * uTerms.w, 0.0, 1.0));
#else
    oColour = centre;
#endif
}
