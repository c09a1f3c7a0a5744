#version 450
// The ripple map's normals (screen filter work 2481) from the height map
// (slot 849): with the heights one texel left, right, up and down and
// s = ripple height x detail scale (block 756 words 0, 1),
//   n = normalize(((hl - hr) s, (hu - hd) s, 1)),  colour = (n / 2 + 1 / 2, 1)
// so level heights give the flat normal (128, 128, 255, 255).
//! resource CB756 cbuffer 0
//! resource Param849 texture 0
//! resource SamplerGui392 sampler 0
//! pair 0 0 0
//! output SV_Target 0
layout(std140, binding = 14) uniform RippleBlock { vec4 uRipple; };
layout(binding = 16) uniform sampler2D uHeight;
layout(location = 0) in vec2 vCoord;
layout(location = 0) out vec4 oColour;
void main() {
    const vec2 texel = 1.0 / vec2(textureSize(uHeight, 0));
    const float s = uRipple.x * uRipple.y;
    const float hl = texture(uHeight, vCoord - vec2(texel.x, 0.0)).r;
    const float hr = texture(uHeight, vCoord + vec2(texel.x, 0.0)).r;
    const float hu = texture(uHeight, vCoord - vec2(0.0, texel.y)).r;
    const float hd = texture(uHeight, vCoord + vec2(0.0, texel.y)).r;
    const vec3 n = normalize(vec3((hl - hr) * s, (hu - hd) * s, 1.0));
    oColour = vec4(n * 0.5 + 0.5, 1.0);
}
