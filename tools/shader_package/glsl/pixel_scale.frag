#version 450
// The pixel scaling variants over the source of slot 849, whose size block
// 847 gives (width, height, 1 / width, 1 / height). With p the source
// texel position of the pixel (coordinates times the size, less one half):
//   NEAREST   the texel p rounds to;
//   BILINEAR  the four texels around p weighted by the fractions of p;
//   SHARP     the same with the fractions pushed to 0 or 1 within a band
//             of one output pixel (a crisp edge without aliasing);
//   SMOOTH    the same with the fractions through smoothstep;
//   ROWS      nearest across, bilinear down.
// The texels are read with texelFetch, clamped to the source.
//! resource Param849 texture 0
//! resource CB847 cbuffer 0
//! resource SamplerLinear600 sampler 0
//! pair 0 0 0
//! output SV_Target 0
layout(std140, binding = 14) uniform SizeBlock { vec4 uSize; };
layout(binding = 16) uniform sampler2D uSource;
layout(location = 0) in vec2 vCoord;
layout(location = 0) out vec4 oColour;
vec4 texel(ivec2 t) { return texelFetch(uSource, clamp(t, ivec2(0), ivec2(uSize.xy) - 1), 0); }
vec4 weighted(vec2 p, vec2 f) {
    ivec2 t = ivec2(floor(p));
    vec4 top = mix(texel(t), texel(t + ivec2(1, 0)), f.x);
    vec4 bottom = mix(texel(t + ivec2(0, 1)), texel(t + ivec2(1, 1)), f.x);
    return mix(top, bottom, f.y);
}
void main() {
    vec2 p = vCoord * uSize.xy - 0.5;
    vec2 f = fract(p);
#if defined(NEAREST)
    oColour = texel(ivec2(floor(vCoord * uSize.xy)));
#elif defined(SHARP)
    oColour = weighted(p, clamp((f - 0.25) * 2.0, 0.0, 1.0));
#elif defined(SMOOTH)
    oColour = weighted(p, smoothstep(0.0, 1.0, f));
#elif defined(ROWS)
    oColour = weighted(p, vec2(step(0.5, f.x), f.y));
#else
    oColour = weighted(p, f);
#endif
}
