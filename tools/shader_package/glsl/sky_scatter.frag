#version 450
// The scatter maps (passes 2 and 3) over the blit quad, both at once: the
// Rayleigh map into target 0 and the Mie map into target 1, as they share
// the path through the air. Per grid vertex's direction (texel (c, r)
// holds vertex (c, r), skyTexelGrid) the single scattering of sunlight
// along the view ray, density times the transmittance to the eye (summed
// on the way) and to the sun (the depth maps, slots 3106 and 3107),
// without the phase, which the dome applies. HORIZON keeps rays below the
// horizon at the horizon, so the ground side shows the horizon's air.
//! resource CBSky cbuffer 0
//! resource SamplerGui392 sampler 0
//! resource Param3106 texture 0
//! pair 0 0 0
//! resource Param3107 texture 1
//! pair 1 0 1
//! output SV_Target 0
//! output SV_Target 1
#define SKY_BLOCK_BINDING 14
#include "sky_common.glsl"
layout(binding = 16) uniform sampler2D uRayleighDepth;
layout(binding = 17) uniform sampler2D uMieDepth;
layout(location = 0) in vec2 vCoord;
layout(location = 0) out vec4 oRayleigh;
layout(location = 1) out vec4 oMie;
vec3 sunTransmittance(float h, float mu) {
    const vec2 at = vec2(mu * 0.5 + 0.5, clamp(h / uRayleigh.w, 0.0, 1.0));
    // The maps have one level: reading it directly spares the level choice.
    const float r = textureLod(uRayleighDepth, at, 0.0).r * 1000.0, m = textureLod(uMieDepth, at, 0.0).r * 1000.0;
    return exp(-(uRayleighSun.xyz * r + uMieSun.xyz * m));
}
void main() {
    vec3 d = skyDirection(skyTexelGrid(vCoord));
#if defined(HORIZON)
    d = normalize(vec3(d.x, max(d.y, 0.0), d.z) + vec3(0.0, 1e-4, 0.0));
#endif
    const float radius = uRayleighSun.w, top = radius + uRayleigh.w;
    const float r0 = radius + max(uCloud.w * 0.01, 1.0);
    const float pathLength = skyHitsPlanet(r0, d.y, radius) ? 0.0 : skyExit(r0, d.y, top);
    const int steps = 16;
    const float ds = pathLength / float(steps);
    vec2 depth = vec2(0.0);
    vec3 rayleigh = vec3(0.0), mie = vec3(0.0);
    for (int i = 0; i < steps; ++i) {
        const float s = (float(i) + 0.5) * ds;
        const vec3 p = vec3(0.0, r0, 0.0) + d * s;
        const float r = length(p), h = r - radius;
        const vec2 density = exp(-max(h, 0.0) / vec2(max(uRayleighPhase.w, 1.0), max(uMiePhase.w, 1.0)));
        depth += density * ds;
        const vec3 eye = exp(-(uRayleigh.xyz * depth.x + uMie.xyz * depth.y));
        const vec3 sun = sunTransmittance(h, dot(p / r, uSunDirection.xyz));
        rayleigh += density.x * ds * eye * sun;
        mie += density.y * ds * eye * sun;
    }
    oRayleigh = vec4(rayleigh * uSunColour.xyz, 1.0);
    oMie = vec4(mie * uSunColour.xyz, 1.0);
}
