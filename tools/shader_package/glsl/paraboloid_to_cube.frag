#version 450
// A cube direction looked up in the dual-paraboloid pair. The upper half's
// view (block 377 words 28-43, as the unit writes it) takes the direction,
// a row vector, to view space u; the upper half (slot
// 951) holds u.z >= 0 at (u.x, u.y) / (1 + u.z), the lower half (slot 952,
// looking down -Y with the same up) the rest at (-u.x, u.y) / (1 - u.z).
// Clip y = +1 is texture row 0. Both halves are read at the level of block
// 384 word 0, clamped to texel centres so that the rim never wraps.
//! resource Param951 texture 0
//! resource Param952 texture 1
//! resource SamplerLinear600 sampler 0
//! pair 0 0 0
//! pair 1 0 1
//! resource CB377 cbuffer 0
//! resource CB384 cbuffer 1
//! output SV_Target 0
layout(std140, row_major, binding = 14) uniform ViewBlock {
    vec4 uSkip[7];
    mat4 uUpperView;
};
layout(std140, binding = 15) uniform LevelBlock { float uLevel; };
layout(binding = 16) uniform sampler2D uUpper;
layout(binding = 17) uniform sampler2D uLower;
layout(location = 0) in vec3 vDirection;
layout(location = 0) out vec4 oColour;

vec4 paraboloidSample(sampler2D map, vec2 p) {
    const vec2 size = vec2(textureSize(map, int(uLevel)));
    const vec2 uv = clamp(vec2(0.5 + 0.5 * p.x, 0.5 - 0.5 * p.y), 0.5 / size, 1.0 - 0.5 / size);
    return textureLod(map, uv, uLevel);
}

void main() {
    const vec3 u = normalize((vec4(normalize(vDirection), 0.0) * uUpperView).xyz);
    if (u.z >= 0.0) {
        oColour = paraboloidSample(uUpper, u.xy / (1.0 + u.z));
    } else {
        oColour = paraboloidSample(uLower, vec2(-u.x, u.y) / (1.0 - u.z));
    }
}
