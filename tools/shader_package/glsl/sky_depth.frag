#version 450
// The optical-depth maps (passes 0 and 1) over the blit quad: u is the
// cosine of the zenith angle (-1..1), v the height in the air (0..top);
// each texel is the integral of exp(-h / H) to the top of the air in km,
// H the Rayleigh scale height (MIE: the Mie one), a large value where the
// planet blocks the ray.
//! resource CBSky cbuffer 0
//! output SV_Target 0
#define SKY_BLOCK_BINDING 14
#include "sky_common.glsl"
layout(location = 0) in vec2 vCoord;
layout(location = 0) out vec4 oColour;
void main() {
    const float radius = uRayleighSun.w, top = radius + uRayleigh.w;
#if defined(MIE)
    const float scale = uMiePhase.w;
#else
    const float scale = uRayleighPhase.w;
#endif
    const float mu = vCoord.x * 2.0 - 1.0, r = radius + vCoord.y * uRayleigh.w;
    float depth = kSkyBlocked;
    if (!skyHitsPlanet(r, mu, radius)) {
        const int steps = 32;
        const float ds = skyExit(r, mu, top) / float(steps);
        depth = 0.0;
        for (int i = 0; i < steps; ++i) {
            const float s = (float(i) + 0.5) * ds;
            const float h = sqrt(r * r + s * s + 2.0 * r * s * mu) - radius;
            depth += exp(-max(h, 0.0) / max(scale, 1.0)) * ds;
        }
        depth *= 0.001;
    }
    oColour = vec4(depth, depth, depth, 1.0);
}
