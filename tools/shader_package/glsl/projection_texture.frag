#version 450
// The projected texture (slot 849) thrown onto what the scene drew: the
// pixel's surface comes from the scene's readable depth (slot 851) through
// the view block's inverse view-projection, and the projector's block (789)
// maps it: row 0 the colour factor, rows 1-4 the texture matrix T with
// h = p x T, the texture coordinate h.xy / h.w and the projector depth
// d = h.z / h.w; words 26 and 27 the fade-in end and fade-out start as
// fractions of the projector's depth range. Pixels outside the texture,
// outside depth 0-1 or on the far plane (depth 1) get 0. The texel (read
// at the nearest texel) times the colour fades in linearly from d = 0 to
// the fade-in end and out from the fade-out start to d = 1. The projection
// shadow's channel shaders put one channel of it into all four outputs:
// CHANNEL0 red, CHANNEL1 green, CHANNEL2 blue; CHANNEL3 and the colour
// projection write it as it is.
//! resource CB377 cbuffer 0
//! resource CB789 cbuffer 1
//! resource Param849 texture 0
//! resource Param851 texture 1
//! resource SamplerLinear600 sampler 0
//! pair 0 0 0
//! pair 1 0 1
//! output SV_Target 0
layout(std140, row_major, binding = 14) uniform ViewBlock {
    mat4 uViewProjection;
    vec4 uPosition;
    vec4 uDirection;
    vec4 uDepthScale;
    mat4 uView;
    mat4 uInverseView;
    mat4 uProjection;
    mat4 uInverseProjection;
    mat4 uInverseViewProjection;
};
layout(std140, row_major, binding = 15) uniform ProjectionBlock {
    vec4 uColour;
    mat4 uTextureMatrix;
    vec4 uWrap;   // offset u, v, wrap, 0.9
    vec4 uFade;   // 0, 1, fade-in end, fade-out start
};
layout(binding = 16) uniform sampler2D uSource;
layout(binding = 17) uniform sampler2D uSceneDepth;
layout(location = 0) in vec2 vCoord;
layout(location = 0) out vec4 oColour;

float projectionFade(float d) {
    const float fadeIn = uFade.z, fadeOut = uFade.w;
    if (d < fadeIn) return d / fadeIn;
    if (d > fadeOut && fadeOut < 1.0) return (1.0 - d) / (1.0 - fadeOut);
    return 1.0;
}

void main() {
    const ivec2 pixel = ivec2(gl_FragCoord.xy);
    const vec2 size = vec2(textureSize(uSceneDepth, 0));
    const float depth = texelFetch(uSceneDepth, pixel, 0).r;
    const vec2 ndc = vec2(gl_FragCoord.x / size.x * 2.0 - 1.0, 1.0 - gl_FragCoord.y / size.y * 2.0);
    const vec4 world = vec4(ndc, depth, 1.0) * uInverseViewProjection;
    const vec4 h = vec4(world.xyz / world.w, 1.0) * uTextureMatrix;
    const vec3 t = h.xyz / h.w;
    if (depth >= 1.0 || h.w <= 0.0 || any(lessThan(t, vec3(0.0))) || any(greaterThan(t, vec3(1.0)))) {
        oColour = vec4(0.0);
        return;
    }
    const ivec2 texels = textureSize(uSource, 0);
    const ivec2 texel = clamp(ivec2(t.xy * vec2(texels)), ivec2(0), texels - 1);
    const vec4 projected = texelFetch(uSource, texel, 0) * uColour * projectionFade(t.z);
#if defined(CHANNEL0)
    oColour = projected.rrrr;
#elif defined(CHANNEL1)
    oColour = projected.gggg;
#elif defined(CHANNEL2)
    oColour = projected.bbbb;
#else
    oColour = projected;
#endif
}
