#version 450
// A grass blade's pixel: the setting's albedo (slot 1014) at the blade's
// texture coordinates times its colour, the material block's base colour
// (800 row 1) plus its colour range (row 2) times the blade's own shade
// (0 to 1, from its root); alpha the texture's. The draw's alpha test
// (ALPHA_CLIP, slot 1114 bound to 1117: "greater") drops pixels whose
// alpha is not above the reference of block 386.
// With POINTS (the point map) every root writes (1, 1, 1, 1): covered.
//! if !POINTS resource CB800 cbuffer 0
//! if ALPHA_CLIP resource CB386 cbuffer 1
//! if !POINTS resource Param1014 texture 0
//! if !POINTS resource SamplerLinear600 sampler 0
//! if !POINTS pair 0 0 0
//! output SV_Target 0
#ifndef POINTS
layout(std140, binding = 14) uniform MaterialBlock {
    vec4 uMaterial;   // translucency, detail factor, detail wrap, specular power
    vec4 uBaseColor;
    vec4 uColorRange;
};
#ifdef ALPHA_CLIP
layout(std140, binding = 15) uniform OpacityBlock {
    vec4 uOpacity;    // x: the alpha reference
};
#endif
layout(binding = 16) uniform sampler2D uAlbedo;
#endif
layout(location = 0) in vec2 vCoord;
layout(location = 1) in float vShade;
layout(location = 0) out vec4 oColour;
void main() {
#ifdef POINTS
    oColour = vec4(1.0);
#else
    const vec4 albedo = texture(uAlbedo, vCoord);
    oColour = vec4(albedo.rgb * (uBaseColor.rgb + uColorRange.rgb * vShade), albedo.a);
#ifdef ALPHA_CLIP
    if (!(oColour.a > uOpacity.x)) discard;
#endif
#endif
}
