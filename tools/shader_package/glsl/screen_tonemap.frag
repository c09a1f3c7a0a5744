#version 450
// The clear/copy technique's pass 5: the scene's main picture (slot 849),
// written scaled by the tone-map block's word 0 (slot 385), read back into
// the post target scaled by its word 1.
//! resource Param849 texture 0
//! resource SamplerLinear600 sampler 0
//! pair 0 0 0
//! resource CB385 cbuffer 0
//! output SV_Target 0
layout(binding = 16) uniform sampler2D uSource;
layout(std140, binding = 14) uniform ToneMapBlock {
    vec4 uToneMap;  // encode scale, decode scale
};
layout(location = 0) in vec2 vCoord;
layout(location = 0) out vec4 oColour;
void main() {
    const vec4 colour = texture(uSource, vCoord);
    oColour = vec4(colour.rgb * uToneMap.y, colour.a);
}
