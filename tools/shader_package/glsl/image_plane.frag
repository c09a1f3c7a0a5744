#version 450
// The image plane: the image (slot 849) at uv = (p.x, p.y, 0, 1) x T, p the
// quad's coordinate (0-1 across the viewport) and T rows 1-4 of block 726,
// times the colour in row 0; the blend state does the rest. With MODE7 to
// MODE16 the image is mixed with the frame copy (slot 870, read at the
// pixel) by one of ten blend laws f(b, s) of frame b and image s, and the
// result, mix(b, f(b, s), image alpha), overwrites the frame:
//   7 overlay       b < 0.5 ? 2bs : 1 - 2(1 - b)(1 - s)
//   8 soft light    (1 - 2s) b^2 + 2sb
//   9 hard light    s < 0.5 ? 2bs : 1 - 2(1 - b)(1 - s)
//   10 colour dodge min(1, b / (1 - s))      (1 where s = 1)
//   11 colour burn  1 - min(1, (1 - b) / s)  (0 where s = 0)
//   12 darken       min(b, s)
//   13 lighten      max(b, s)
//   14 difference   |b - s|
//   15 exclusion    b + s - 2bs
//   16 linear light clamp(b + 2s - 1, 0, 1)
// With CUBE the image is the cube texture (slot 850) seen through the
// camera: the transformed coordinate (u, v) is the view direction
// (2u - 1, 1 - 2v, 1), a quarter turn across the frame, taken to the world
// by the camera rotation of block 381 (row vector times its rows).
//! if !CUBE resource Param849 texture 0
//! if CUBE resource Param850 texture 0
//! resource SamplerLinear600 sampler 0
//! pair 0 0 0
//! if FRAME resource Param870 texture 1
//! if FRAME pair 1 0 1
//! resource CB726 cbuffer 0
//! if CUBE resource CB381 cbuffer 1
//! output SV_Target 0
layout(std140, row_major, binding = 14) uniform ImagePlaneBlock {
    vec4 uColour;
    mat4 uTransform;
};
#if defined(CUBE)
layout(std140, row_major, binding = 15) uniform CubeRotationBlock { mat4 uRotation; };
layout(binding = 16) uniform samplerCube uSource;
#else
layout(binding = 16) uniform sampler2D uSource;
#endif
#if defined(FRAME)
layout(binding = 17) uniform sampler2D uFrame;
#endif
layout(location = 0) in vec2 vCoord;
layout(location = 0) out vec4 oColour;

vec3 imageBlend(vec3 b, vec3 s) {
#if defined(MODE7)
    return mix(2.0 * b * s, 1.0 - 2.0 * (1.0 - b) * (1.0 - s), step(0.5, b));
#elif defined(MODE8)
    return (1.0 - 2.0 * s) * b * b + 2.0 * s * b;
#elif defined(MODE9)
    return mix(2.0 * b * s, 1.0 - 2.0 * (1.0 - b) * (1.0 - s), step(0.5, s));
#elif defined(MODE10)
    return mix(min(vec3(1.0), b / max(1.0 - s, vec3(1e-6))), vec3(1.0), step(1.0, s));
#elif defined(MODE11)
    return mix(1.0 - min(vec3(1.0), (1.0 - b) / max(s, vec3(1e-6))), vec3(0.0), step(s, vec3(0.0)));
#elif defined(MODE12)
    return min(b, s);
#elif defined(MODE13)
    return max(b, s);
#elif defined(MODE14)
    return abs(b - s);
#elif defined(MODE15)
    return b + s - 2.0 * b * s;
#else
    return clamp(b + 2.0 * s - 1.0, 0.0, 1.0);
#endif
}

void main() {
    const vec2 uv = (vec4(vCoord, 0.0, 1.0) * uTransform).xy;
#if defined(CUBE)
    const vec3 direction = (vec4(2.0 * uv.x - 1.0, 1.0 - 2.0 * uv.y, 1.0, 0.0) * uRotation).xyz;
    const vec4 image = texture(uSource, direction) * uColour;
#else
    const vec4 image = texture(uSource, uv) * uColour;
#endif
#if defined(FRAME)
    const vec3 frame = texelFetch(uFrame, ivec2(gl_FragCoord.xy), 0).rgb;
    oColour = vec4(mix(frame, imageBlend(frame, image.rgb), image.a), 1.0);
#else
    oColour = image;
#endif
}
