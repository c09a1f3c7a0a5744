#version 450
// The planar mirror's surface: each point projected by block 842 (the
// reflected camera's view-projection, four rows) picks its texel of the
// reflection, u = (x / w + 1) / 2 and v = (1 - y / w) / 2 (clip y = +1 is
// texture row 0), read bilinearly and clamped to the edge.
//! resource CB842 cbuffer 0
//! resource Param849 texture 0
//! resource SamplerGui392 sampler 0
//! pair 0 0 0
//! output SV_Target 0
layout(std140, row_major, binding = 14) uniform MirrorBlock {
    mat4 uMirrorViewProjection;
};
layout(binding = 16) uniform sampler2D uReflection;
layout(location = 0) in vec3 vWorld;
layout(location = 1) in vec2 vCoord;
layout(location = 0) out vec4 oColour;
void main() {
    const vec4 clip = vec4(vWorld, 1.0) * uMirrorViewProjection;
    const vec2 at = vec2(clip.x / clip.w + 1.0, 1.0 - clip.y / clip.w) * 0.5;
    oColour = texture(uReflection, at) + vec4(vCoord, 0.0, 0.0) * 0.0;
}
