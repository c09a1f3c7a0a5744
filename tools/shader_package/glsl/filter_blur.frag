#version 450
// One direction of a separable Gaussian of up to eleven taps (horizontal,
// or VERTICAL): block 506 holds row 0 the clamp rectangle (minimum u, v,
// maximum u, v), the tap offsets in the first word of rows 1-11 and the
// normalised weights in the first word of rows 12-22; each tap is read
// through the bound sampler at the clamped coordinate. The blur filter's
// five taps leave the last six weights 0, the mirror uses nine and the
// occlusion blur up to eleven.
//! resource Param849 texture 0
//! resource SamplerGui392 sampler 0
//! resource CB506 cbuffer 0
//! pair 0 0 0
//! output SV_Target 0
layout(binding = 16) uniform sampler2D uSource;
layout(std140, binding = 14) uniform BlurBlock {
    vec4 uRect;
    vec4 uOffsets[11];
    vec4 uWeights[11];
};
layout(location = 0) in vec2 vCoord;
layout(location = 0) out vec4 oColour;
void main() {
    vec4 sum = vec4(0.0);
    for (int i = 0; i < 11; ++i) {
#ifdef VERTICAL
        const vec2 at = vCoord + vec2(0.0, uOffsets[i].x);
#else
        const vec2 at = vCoord + vec2(uOffsets[i].x, 0.0);
#endif
        sum += texture(uSource, clamp(at, uRect.xy, uRect.zw)) * uWeights[i].x;
    }
    oColour = sum;
}
