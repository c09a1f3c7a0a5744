#version 450
// The default material: plain white. With ENCODE_SCALE the colour is
// written in the main target's encoding of a scene that tone-maps (output
// encoding 1): scaled by the tone-map block's word 0, as the scene's other
// draws are, so that its read-back into the post target gives white again.
//! if ENCODE_SCALE resource CB385 cbuffer 0
//! output SV_Target 0
#ifdef ENCODE_SCALE
layout(std140, binding = 14) uniform ToneMapBlock { vec4 uToneMap; };
#endif
layout(location = 0) in vec3 vNormal;
layout(location = 0) out vec4 oColour;
void main() {
    oColour = vec4(1.0) + vec4(vNormal, 0.0) * 0.0;
#ifdef ENCODE_SCALE
    oColour.rgb *= uToneMap.x;
#endif
}
