#version 450
// The foam step (pass 4): the foam the waves raise now, a = clamp(lift g + o,
// 0, 1) with the ramp of block 754 (row 1: g, o), kept against the previous
// state (slot 1002, the same texel) fading by the blend factor b (row 4 w):
//   state = max(a, previous.r b) in every channel.
//! resource CB754 cbuffer 0
//! resource Param1002 texture 0
//! resource SamplerGui392 sampler 0
//! pair 0 0 0
//! output SV_Target 0
layout(std140, binding = 14) uniform FoamBlock { vec4 uFoam[6]; };
layout(binding = 16) uniform sampler2D uPrevious;
layout(location = 0) in vec3 vWorld;
layout(location = 1) in vec3 vNormal;
layout(location = 2) in vec4 vClip;
layout(location = 3) in vec2 vCoord;
layout(location = 4) in float vLift;
layout(location = 0) out vec4 oColour;
void main() {
    const float now = clamp(vLift * uFoam[1].x + uFoam[1].y, 0.0, 1.0);
    const vec2 at = gl_FragCoord.xy / vec2(textureSize(uPrevious, 0));
    const float kept = texture(uPrevious, at).r * uFoam[4].w;
    oColour = vec4(max(now, kept)) + vec4(vWorld + vNormal, vClip.x + vCoord.x + vLift) * 0.0;
}
