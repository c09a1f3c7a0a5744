#version 450
// The dome (passes 10 and 11): the scatter maps (slots 3108, 3109) at the
// direction, weighed by the Rayleigh phase 0.75 bR (1 + c^2) and the Mie
// phase bM (1 - g^2) / (1 + g^2 - 2g c)^1.5 of the angle to the sun; the
// starry-sky ramp (3110) by elevation times its intensity and the night
// factor; the cloud map (3111) adds its light. HORIZON reads the maps at the
// horizon for rays below it.
//! resource CBSky cbuffer 0
//! resource SamplerGui392 sampler 0
//! resource Param3108 texture 0
//! pair 0 0 0
//! resource Param3109 texture 1
//! pair 1 0 1
//! resource Param3110 texture 2
//! pair 2 0 2
//! resource Param3111 texture 3
//! pair 3 0 3
//! output SV_Target 0
#define SKY_BLOCK_BINDING 14
#include "sky_common.glsl"
layout(binding = 16) uniform sampler2D uRayleighScatter;
layout(binding = 17) uniform sampler2D uMieScatter;
layout(binding = 18) uniform sampler2D uStarrySky;
layout(binding = 19) uniform sampler2D uCloudScatter;
layout(location = 0) in vec2 vGrid;
layout(location = 0) out vec4 oColour;
void main() {
    vec3 d = skyDirection(vGrid);
#if defined(HORIZON)
    d = normalize(vec3(d.x, max(d.y, 0.0), d.z) + vec3(0.0, 1e-4, 0.0));
#endif
    const vec2 at = skyMapCoord(d);
    const float c = dot(d, uSunDirection.xyz);
    const vec3 rayleigh = uRayleighPhase.xyz * (1.0 + c * c) * texture(uRayleighScatter, at).rgb;
    const vec3 mie = uMiePhase.xyz / pow(max(uGrid.z + uGrid.w * c, 1e-4), 1.5) * texture(uMieScatter, at).rgb;
    const vec3 stars = texture(uStarrySky, vec2(clamp(d.y, 0.0, 1.0), 0.5)).rgb * uSunColour.w * uSunDirection.w;
    // A cleared cloud map (no slab) adds nothing.
    oColour = vec4(rayleigh + mie + stars + texture(uCloudScatter, at).rgb, 1.0);
}
