#version 450
// The cloud map's blur (passes 7 and 8): five taps of block 3105 (row 0:
// texel size, texture offset and scale; rows 2-6: tap offset and weight)
// from the source (slot 3112), along x, with SECOND along y.
//! resource CB3105 cbuffer 0
//! resource SamplerGui392 sampler 0
//! resource Param3112 texture 0
//! pair 0 0 0
//! output SV_Target 0
layout(std140, binding = 14) uniform BlurBlock {
    vec4 uTexel;
    vec4 uTransform;
    vec4 uTaps[5];
};
layout(binding = 16) uniform sampler2D uSource;
layout(location = 0) in vec2 vCoord;
layout(location = 0) out vec4 oColour;
void main() {
#if defined(SECOND)
    const vec2 axis = vec2(0.0, uTexel.x);
#else
    const vec2 axis = vec2(uTexel.x, 0.0);
#endif
    const vec2 at = uTransform.xy + vCoord * uTransform.zw;
    vec4 sum = vec4(0.0);
    // The map has one level: reading it directly spares the level choice.
    for (int i = 0; i < 5; ++i) sum += textureLod(uSource, at + axis * uTaps[i].x, 0.0) * uTaps[i].y;
    oColour = sum;
}
