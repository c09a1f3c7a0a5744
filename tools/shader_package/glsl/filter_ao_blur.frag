#version 450
// The occlusion blur's range variant (works 2034, 2035 VERTICAL): the taps
// of block 506 (as the shared blur work reads them, texel-exact) each
// weighted further by the range table (slot 967) at the difference of its
// occlusion from the centre's, normalised by the weights' sum.
//! resource Param849 texture 0
//! resource Param967 texture 1
//! resource SamplerGui392 sampler 0
//! resource CB506 cbuffer 0
//! pair 0 0 0
//! pair 1 0 1
//! output SV_Target 0
layout(binding = 16) uniform sampler2D uSource;
layout(binding = 17) uniform sampler2D uTable;
layout(std140, binding = 14) uniform BlurBlock {
    vec4 uRect;
    vec4 uOffsets[11];
    vec4 uWeights[11];
};
layout(location = 0) in vec2 vCoord;
layout(location = 0) out vec4 oColour;
vec4 fetch(vec2 uv) {
    const ivec2 size = textureSize(uSource, 0);
    return texelFetch(uSource, clamp(ivec2(floor(uv * vec2(size))), ivec2(0), size - 1), 0);
}
void main() {
    const vec4 centre = fetch(clamp(vCoord, uRect.xy, uRect.zw));
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = 0; i < 11; ++i) {
#ifdef VERTICAL
        const vec2 at = vCoord + vec2(0.0, uOffsets[i].x);
#else
        const vec2 at = vCoord + vec2(uOffsets[i].x, 0.0);
#endif
        const vec4 tap = fetch(clamp(at, uRect.xy, uRect.zw));
        const float difference = clamp(abs(tap.r - centre.r), 0.0, 1.0);
        const float w = uWeights[i].x * texelFetch(uTable, ivec2(min(int(difference * 255.0 + 0.5), 255), 0), 0).r;
        sum += tap * w;
        total += w;
    }
    oColour = total > 0.0 ? sum / total : centre;
}
