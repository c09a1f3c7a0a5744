#version 450
// The cloud scatter map (pass 6): the sunlight the slab between the cloud
// bottom and top scatters toward each grid vertex's direction (texel (c, r)
// holds vertex (c, r)), the path through the
// slab times 4 pi bC k and the sun's transmittance at the slab's middle.
//! resource CBSky cbuffer 0
//! resource SamplerGui392 sampler 0
//! resource Param3106 texture 0
//! pair 0 0 0
//! resource Param3107 texture 1
//! pair 1 0 1
//! output SV_Target 0
#define SKY_BLOCK_BINDING 14
#include "sky_common.glsl"
layout(binding = 16) uniform sampler2D uRayleighDepth;
layout(binding = 17) uniform sampler2D uMieDepth;
layout(location = 0) in vec2 vCoord;
layout(location = 0) out vec4 oColour;
void main() {
    const vec3 d = skyDirection(skyTexelGrid(vCoord));
    const float thickness = max(uCloudPhase.z - uCloudPhase.w, 0.0);
    const float path = d.y > 0.01 ? thickness / d.y : 0.0;
    const vec2 at = vec2(uSunDirection.y * 0.5 + 0.5, clamp((uCloudPhase.w + thickness * 0.5) / uRayleigh.w, 0.0, 1.0));
    const float r = textureLod(uRayleighDepth, at, 0.0).r * 1000.0, m = textureLod(uMieDepth, at, 0.0).r * 1000.0;
    const vec3 sun = exp(-(uRayleighSun.xyz * r + uMieSun.xyz * m)) * uSunColour.xyz;
    const float scatter = 1.0 - exp(-uCloud.z * path);
    oColour = vec4(sun * scatter, scatter);
}
