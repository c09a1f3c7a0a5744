#version 450
// One direction of the separable variance blur (horizontal, or VERTICAL):
// block 2739 holds row 0 the clamp rectangle (minimum u, v, maximum u, v),
// rows 1-11 the tap offsets and rows 12-22 the weights, sampled through the
// sampler the blur type chose (slot 2728); the tap count comes
// from the sample-count option, so unused taps weigh 0.
//! resource Param2725 texture 0
//! resource SamplerShadow2728 sampler 0
//! resource CB2739 cbuffer 0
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
