#version 450
// A star sprite (pass 12): the star texture (slot 3112) times the star's
// colour; the sprite's empty corners draw nothing.
//! resource SamplerGui392 sampler 0
//! resource Param3112 texture 0
//! pair 0 0 0
//! output SV_Target 0
layout(binding = 16) uniform sampler2D uSprite;
layout(location = 0) in vec3 vColour;
layout(location = 1) in vec2 vCorner;
layout(location = 0) out vec4 oColour;
void main() {
    const vec4 t = texture(uSprite, vCorner);
    if (max(max(t.r, t.g), t.b) * t.a < 0.01) discard;
    oColour = vec4(t.rgb * vColour, t.a);
}
