#version 450
// The tangent blur over the blit quad: the tangent buffer (slot 989)
// holds a direction per pixel in its red and green (0.5 none); the blur
// copy (849) is averaged along t = (rg x 2 - 1) x velocity scale (block
// 747) pixels: 5 taps at -1, -0.5, 0, 0.5, 1 times t, WIDE 9 taps at
// quarter steps.
//! resource SamplerGui392 sampler 0
//! resource CB747 cbuffer 0
//! resource Param849 texture 0
//! pair 0 0 0
//! resource Param989 texture 1
//! pair 1 255 1
//! output SV_Target 0
layout(std140, binding = 14) uniform BlurBlock { vec4 uVelocity; };
layout(binding = 16) uniform sampler2D uSource;
layout(binding = 17) uniform sampler2D uTangents;
layout(location = 0) in vec2 vCoord;
layout(location = 0) out vec4 oColour;
void main() {
    const ivec2 size = textureSize(uTangents, 0);
    const vec2 t = (texelFetch(uTangents, min(ivec2(vCoord * vec2(size)), size - 1), 0).rg * 2.0 - 1.0) *
                   uVelocity.x / vec2(textureSize(uSource, 0));
#if defined(WIDE)
    const int taps = 4;
#else
    const int taps = 2;
#endif
    vec4 sum = vec4(0.0);
    for (int i = -taps; i <= taps; ++i) sum += texture(uSource, vCoord + t * (float(i) / float(taps)));
    oColour = sum / float(2 * taps + 1);
}
