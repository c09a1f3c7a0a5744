#version 450
// The light-space shadow term (pass 2), drawn with the light's clip matrix:
// 1 where the scene's shadow map (slot 1001, at u = (x / w + 1) / 2,
// v = (1 - y / w) / 2, remapped into cascade j's band of block 755 by
// v = (v + j) / n) holds a depth nearer than the surface's, else 0.
//! resource CB755 cbuffer 0
//! resource Param1001 texture 0
//! resource SamplerGui392 sampler 0
//! pair 0 0 0
//! output SV_Target 0
layout(std140, binding = 14) uniform CascadeBlock { vec4 uFog; vec4 uCascade; };
layout(binding = 16) uniform sampler2D uShadow;
layout(location = 0) in vec3 vWorld;
layout(location = 1) in vec3 vNormal;
layout(location = 2) in vec4 vClip;
layout(location = 3) in vec2 vCoord;
layout(location = 4) in float vLift;
layout(location = 0) out vec4 oColour;
void main() {
    vec2 at = vec2(vClip.x / vClip.w + 1.0, 1.0 - vClip.y / vClip.w) * 0.5;
    at.y = uFog.w + at.y * uCascade.x;
    const float stored = texture(uShadow, at).r;
    const float term = stored < vClip.z / vClip.w - 0.001 ? 1.0 : 0.0;
    oColour = vec4(term) + vec4(vWorld + vNormal, vCoord.x + vLift) * 0.0;
}
