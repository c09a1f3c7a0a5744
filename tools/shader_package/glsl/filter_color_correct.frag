#version 450
// The colour correction over the copy of the frame (slot 849). In order:
// the colour matrix of block 718 (row vector (r, g, b, 1) times the
// matrix, the offset in row 3), clamped to 0-1; with TONE_TABLE each
// channel looked up in its own channel of the tone table (slot 977, a 1D
// table whose texel x holds the curve at x / width); the per-channel gamma,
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
//! output SV_Target 0
layout(std140, row_major, binding = 14) uniform ColourMatrixBlock { mat4 uColourMatrix; };
layout(std140, binding = 15) uniform GammaBlock { vec4 uInverseGamma; };
layout(std140, binding = 16) uniform StrengthBlock { vec4 uStrength; };
layout(binding = 16) uniform sampler2D uSource;
#if defined(TONE_TABLE)
layout(binding = 17) uniform sampler1D uToneTable;
#endif
layout(location = 0) in vec2 vCoord;
layout(location = 0) out vec4 oColour;
void main() {
    const vec4 source = texture(uSource, vCoord);
    vec3 c = clamp((vec4(source.rgb, 1.0) * uColourMatrix).rgb, 0.0, 1.0);
#if defined(TONE_TABLE)
    c = vec3(texture(uToneTable, c.r).r, texture(uToneTable, c.g).g, texture(uToneTable, c.b).b);
#endif
    c = pow(c, uInverseGamma.rgb);
    oColour = vec4(mix(source.rgb, c, uStrength.w), source.a);
}
