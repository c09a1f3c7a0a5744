#version 450
// A cloud puff's pixel: the texel (slot 849, read at texels over the
// texture's size) lit from the cloud block (slot 698: rows 0 the sun
// direction, 1 the shader values, 2 and 3 the two colours, 4-6 the sun
// colour times sun scales 2, 1 and 0).
// The shader values are heights: at or above value 0 a pixel takes colour
// 0 (the lit tops), at or below value 1 colour 1 (the shaded undersides),
// linearly between. Looking from the camera towards the sun through a puff
// adds the sun's three terms, broad to narrow: scale 0 by p, scale 1 by
// p^4 and scale 2 by p^16, with p = (1 + cos) / 2 of the angle between the
// view ray and the sun direction. The alpha is the texel's times the
// puff's. Untextured puffs (no TEXTURE) take a white texel.
//! resource CB377 cbuffer 0
//! resource CB698 cbuffer 1
//! if TEXTURE resource Param849 texture 0
//! if TEXTURE resource SamplerLinear600 sampler 0
//! if TEXTURE pair 0 0 0
//! if ENCODE_SCALE resource CB385 cbuffer 2
//! output SV_Target 0
layout(std140, row_major, binding = 14) uniform ViewBlock {
    mat4 uViewProjection;
    vec4 uPosition;
    vec4 uDirection;
};
layout(std140, binding = 15) uniform CloudBlock {
    vec4 uSunDirection;
    vec4 uHeights;     // x: colour 0 from here up, y: colour 1 from here down
    vec4 uColours[2];
    vec4 uSun[3];      // sun colour x sun scales 2, 1, 0
};
#ifdef TEXTURE
layout(binding = 16) uniform sampler2D uTexture;
#endif
#ifdef ENCODE_SCALE
layout(std140, binding = 16) uniform ToneMapBlock {
    vec4 uToneMap;
};
#endif
layout(location = 0) in vec2 vTexel;
layout(location = 1) in float vAlpha;
layout(location = 2) in vec3 vWorld;
layout(location = 0) out vec4 oColour;

void main() {
#ifdef TEXTURE
    const vec4 texel = texture(uTexture, vTexel / vec2(textureSize(uTexture, 0)));
#else
    const vec4 texel = vec4(1.0) + vec4(vTexel, 0.0, 0.0) * 0.0;
#endif
    const float span = uHeights.x - uHeights.y;
    const float top = span != 0.0 ? clamp((vWorld.y - uHeights.y) / span, 0.0, 1.0) : 1.0;
    vec3 light = mix(uColours[1].rgb, uColours[0].rgb, top);
    const vec3 ray = vWorld - uPosition.xyz;
    const float rayLength = length(ray);
    const float p = rayLength > 0.0 ? 0.5 + 0.5 * dot(ray / rayLength, uSunDirection.xyz) : 0.0;
    const float p4 = p * p * p * p;
    light += uSun[2].rgb * p + uSun[1].rgb * p4 + uSun[0].rgb * (p4 * p4 * p4 * p4);
    vec4 colour = vec4(texel.rgb * light, texel.a * clamp(vAlpha, 0.0, 1.0));
#ifdef ENCODE_SCALE
    colour.rgb *= uToneMap.x;
#endif
    oColour = colour;
}
