#version 450
// The display copy: the source texture (slot 849) raised to the exponent in
// word 0 of the copy block (slot 483), one over the display's gamma.
//! resource Param849 texture 0
//! resource SamplerLinear600 sampler 0
//! resource CB483 cbuffer 0
//! pair 0 0 0
//! output SV_Target 0
layout(binding = 16) uniform sampler2D uSource;
layout(std140, binding = 14) uniform CopyBlock { float uExponent; };
layout(location = 0) in vec2 vCoord;
layout(location = 0) out vec4 oColour;
void main() {
    vec4 colour = texture(uSource, vCoord);
    oColour = vec4(pow(max(colour.rgb, vec3(0.0)), vec3(uExponent)), colour.a);
}
