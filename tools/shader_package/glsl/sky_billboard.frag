#version 450
// The sun's or the moon's disc (pass 13): the texture (slot 3112) times the
// body's light (block 3103 row 4) plus the earthshine (row 8 yzw) on the
// moon's dark side; outside the disc nothing.
//! resource CBSkyBillboard cbuffer 0
//! resource SamplerGui392 sampler 0
//! resource Param3112 texture 0
//! pair 0 0 0
//! output SV_Target 0
layout(std140, row_major, binding = 14) uniform BillboardBlock {
    mat4 uBody;
    vec4 uLight;
    vec4 uAxes[3];
    vec4 uSize;
};
layout(binding = 16) uniform sampler2D uDisc;
layout(location = 0) in vec2 vCoord;
layout(location = 0) out vec4 oColour;
void main() {
    const vec4 t = texture(uDisc, vCoord);
    if (t.a < 0.01) discard;
    oColour = vec4(t.rgb * uLight.xyz + t.a * uSize.yzw, t.a);
}
