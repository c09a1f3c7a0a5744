#version 450
// The lens distortions over the blit quad, each the identity at zero
// strength.
//   HAZE (block 727: depth start and inverse range, height start and
//     inverse range; noise offset and texture scale; haze scale): the
//     volume noise (slot 852) at (u, v, 0) x scale + offset, wrapped into
//     0-1, gives n = noise.rg - 0.5; the frame copy (849) is read at
//     (u, v) + n x haze scale x m. m is the haze source's red (slot 870;
//     INVERT: 1 - red), or with DEPTH the depth factor times the height
//     factor of the pixel's world point from the depth (851) and the view
//     block's inverse view-projection (377): clamp((distance - start) x
//     inverse) and clamp((height - start) x inverse).
//   FISH_EYE (block 717: curvature k): with r = (u, v) - 0.5 and
//     s = |2r|^2 the copy is read at 0.5 + r x (1 + k (s - 1)): the centre
//     is magnified by 1 / (1 - k), the points at s = 1 stay.
//! resource SamplerGui392 sampler 0
//! resource Param849 texture 0
//! pair 0 0 0
//! if HAZE resource CB727 cbuffer 0
//! if HAZE resource Param852 texture 1
//! if HAZE pair 1 0 1
//! if HAZE,!DEPTH resource Param870 texture 2
//! if HAZE,!DEPTH pair 2 0 2
//! if DEPTH resource Param851 texture 2
//! if DEPTH pair 2 255 2
//! if DEPTH resource CB377 cbuffer 1
//! if FISH_EYE resource CB717 cbuffer 0
//! output SV_Target 0
layout(binding = 16) uniform sampler2D uSource;
layout(location = 0) in vec2 vCoord;
layout(location = 0) out vec4 oColour;
#if defined(HAZE)
layout(std140, binding = 14) uniform HazeBlock {
    vec4 uRanges;
    vec4 uOffset;
    vec4 uHazeScale;
};
layout(binding = 17) uniform sampler3D uNoise;
#if defined(DEPTH)
layout(std140, row_major, binding = 15) uniform ViewBlock {
    mat4 uViewProjection;
    vec4 uPosition;
    vec4 uDirection;
    vec4 uLogDepth;
    mat4 uView;
    mat4 uInverseView;
    mat4 uProjection;
    mat4 uInverseProjection;
    mat4 uInverseViewProjection;
};
layout(binding = 18) uniform sampler2D uDepth;
#else
layout(binding = 18) uniform sampler2D uHaze;
#endif
#endif
#if defined(FISH_EYE)
layout(std140, binding = 14) uniform LensBlock { vec4 uCurvature; };
#endif
void main() {
#if defined(HAZE)
#if defined(DEPTH)
    const ivec2 size = textureSize(uDepth, 0);
    const float z = texelFetch(uDepth, min(ivec2(vCoord * vec2(size)), size - 1), 0).r;
    vec4 world = vec4(vCoord.x * 2.0 - 1.0, 1.0 - vCoord.y * 2.0, z, 1.0) * uInverseViewProjection;
    world.xyz /= world.w == 0.0 ? 1.0 : world.w;
    const float far = clamp((length(world.xyz - uPosition.xyz) - uRanges.x) * uRanges.y, 0.0, 1.0);
    const float mask = far * clamp((world.y - uRanges.z) * uRanges.w, 0.0, 1.0);
#elif defined(INVERT)
    const float mask = 1.0 - texture(uHaze, vCoord).r;
#else
    const float mask = texture(uHaze, vCoord).r;
#endif
    const vec2 n = texture(uNoise, fract(vec3(vCoord * uOffset.w, 0.0) + uOffset.xyz)).rg - 0.5;
    oColour = texture(uSource, vCoord + n * (uHazeScale.x * mask));
#elif defined(FISH_EYE)
    const vec2 r = vCoord - 0.5;
    const float s = dot(2.0 * r, 2.0 * r);
    oColour = texture(uSource, 0.5 + r * (1.0 + uCurvature.x * (s - 1.0)));
#else
    oColour = texture(uSource, vCoord);
#endif
}
