#version 450
// A ripple's height (pass 3): the sheet's red channel (slot 849) at the
// frame's texel, times the entry's strength.
//! resource Param849 texture 0
//! resource SamplerGui392 sampler 0
//! pair 0 0 0
//! output SV_Target 0
layout(binding = 16) uniform sampler2D uSheet;
layout(location = 0) in vec3 vQuad;
layout(location = 0) out vec4 oColour;
void main() {
    const float h = texture(uSheet, vQuad.yz).r * vQuad.x;
    oColour = vec4(h, h, h, 1.0);
}
