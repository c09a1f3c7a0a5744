#version 450
// The reconstruction (work 1811): the colour copy (slot 849) averaged over
// 15 taps spread evenly along the pixel's own velocity (slot 870), centred
// on the pixel. Where the neighbourhood's largest velocity (slot 871, one
// texel a tile) moves less than half a pixel the colour is kept as it is.
//! resource Param849 texture 0
//! resource Param870 texture 1
//! resource SamplerGui392 sampler 0
//! pair 0 0 0
//! resource Param871 texture 2
//! pair 1 0 1
//! pair 2 0 2
//! output SV_Target 0
#include "filter_motion_common.glsl"
layout(binding = 16) uniform sampler2D uColour;
layout(binding = 17) uniform sampler2D uVelocity;
layout(binding = 18) uniform sampler2D uNeighbours;
layout(location = 0) in vec2 vCoord;
layout(location = 0) out vec4 oColour;
void main() {
    const ivec2 size = textureSize(uColour, 0);
    const ivec2 tiles = textureSize(uNeighbours, 0);
    const vec2 reach = texelFetch(uNeighbours, clamp(ivec2(floor(vCoord * vec2(tiles))), ivec2(0), tiles - 1), 0).rg;
    if (all(lessThan(abs(reach) * vec2(size), vec2(0.5)))) {
        oColour = texelFetch(uColour, clamp(ivec2(floor(vCoord * vec2(size))), ivec2(0), size - 1), 0);
        return;
    }
    const ivec2 vsize = textureSize(uVelocity, 0);
    const vec4 texel = texelFetch(uVelocity, clamp(ivec2(floor(vCoord * vec2(vsize))), ivec2(0), vsize - 1), 0);
    const vec2 velocity = decodeVelocity(texel);
    vec4 sum = vec4(0.0);
    for (int i = 0; i < 15; ++i) {
        const vec2 at = vCoord + velocity * (float(i) / 14.0 - 0.5);
        sum += texelFetch(uColour, clamp(ivec2(floor(at * vec2(size))), ivec2(0), size - 1), 0);
    }
    oColour = sum / 15.0;
}
