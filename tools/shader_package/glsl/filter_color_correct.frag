#version 450
// The colour correction over the copy of the frame (slot 849). In order:
// the colour matrix of block 718 (row vector (r, g, b, 1) times the
// matrix, the offset in row 3), clamped to 0-1; with TONE_TABLE each
// channel looked up in its own channel of the tone table (slot 977, a 1D
// table whose texel x holds the curve at x / width, drawn by
// tone_curve.frag), or with VOLUME the 3D table (slot 852) instead; the per-channel gamma,
// c^(1/gamma) with the reciprocals in block 719; then the result mixed
// towards the source by the strength in block 720's fourth word (1: all
// corrected). Alpha stays the source's.
//! resource Param849 texture 0
//! resource SamplerLinear600 sampler 0
//! resource CB718 cbuffer 0
//! resource CB719 cbuffer 1
//! resource CB720 cbuffer 2
//! pair 0 0 0
//! if TONE_TABLE resource Param977 texture 1
//! if TONE_TABLE pair 1 0 1
//! if VOLUME resource Param852 texture 1
//! if VOLUME pair 1 0 1
//! output SV_Target 0
layout(std140, row_major, binding = 14) uniform ColourMatrixBlock { mat4 uColourMatrix; };
layout(std140, binding = 15) uniform GammaBlock { vec4 uInverseGamma; };
layout(std140, binding = 16) uniform StrengthBlock { vec4 uStrength; };
layout(binding = 16) uniform sampler2D uSource;
#if defined(TONE_TABLE)
layout(binding = 17) uniform sampler1D uToneTable;
#endif
#if defined(VOLUME)
layout(binding = 17) uniform sampler3D uVolume;

// The 3D table is indexed by the colour as displayed: over sRGB targets
// (VOLUME_SRGB) the linear colour is encoded before the lookup and the
// result decoded after it.
vec3 volumeEncode(vec3 c) {
#if defined(VOLUME_SRGB)
    return mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, step(0.0031308, c));
#else
    return c;
#endif
}
vec3 volumeDecode(vec3 c) {
#if defined(VOLUME_SRGB)
    return mix(c / 12.92, pow((c + 0.055) / 1.055, vec3(2.4)), step(0.04045, c));
#else
    return c;
#endif
}
// The table's corner texels are the colours 0 and 1: by default the
// nearest entry, with VOLUME_SMOOTH (lookup 2150) trilinear between them.
vec3 volumeLookup(vec3 c) {
    const vec3 size = vec3(textureSize(uVolume, 0));
    const vec3 index = clamp(volumeEncode(c), 0.0, 1.0) * (size - 1.0);
#if defined(VOLUME_SMOOTH)
    return volumeDecode(texture(uVolume, (index + 0.5) / size).rgb);
#else
    return volumeDecode(texelFetch(uVolume, ivec3(index + 0.5), 0).rgb);
#endif
}
#endif
layout(location = 0) in vec2 vCoord;
layout(location = 0) out vec4 oColour;
void main() {
    const vec4 source = texture(uSource, vCoord);
    vec3 c = clamp((vec4(source.rgb, 1.0) * uColourMatrix).rgb, 0.0, 1.0);
#if defined(TONE_TABLE)
    // Texel x holds the curve at x / width: half a texel on, the linear
    // lookup reads the curve at c itself.
    const vec3 t = c + 0.5 / float(textureSize(uToneTable, 0));
    c = vec3(texture(uToneTable, t.r).r, texture(uToneTable, t.g).g, texture(uToneTable, t.b).b);
#endif
#if defined(VOLUME)
    c = volumeLookup(c);
#endif
    c = pow(c, uInverseGamma.rgb);
    oColour = vec4(mix(source.rgb, c, uStrength.w), source.a);
}
