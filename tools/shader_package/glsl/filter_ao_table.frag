#version 450
// The occlusion blur's range table (copy work 2033): texel i of 256 holds
// exp(-i^2 / (2 s^2)) for the intensity dispersion s (block 686 word 0),
// the weight of a tap whose occlusion differs from the centre's by i/255;
// a dispersion of 0 or less weighs every difference 1.
//! resource CB686 cbuffer 0
//! output SV_Target 0
layout(std140, binding = 14) uniform TableBlock { vec4 uDispersion; };
layout(location = 0) in vec2 vCoord;
layout(location = 0) out vec4 oColour;
void main() {
    const float i = floor(vCoord.x * 256.0);
    const float s = uDispersion.x;
    oColour = vec4(s > 0.0 ? exp(-(i * i) / (2.0 * s * s)) : 1.0);
}
