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
layout(location = 1) in vec3 vDirection;
layout(location = 0) out vec4 oColour;
void main() {
    // The grid's own direction between its vertices (a 32 x 32 grid strays
    // less than a tenth of a degree from skyDirection (vGrid)), without its
    // sines and cosines per pixel.
    vec2 grid = vGrid;
    vec3 d = normalize(vDirection);
#if defined(HORIZON)
    grid.y = max(grid.y, 0.0);
    d = normalize(vec3(d.x, max(d.y, 0.0), d.z) + vec3(0.0, 1e-4, 0.0));
#endif
    // The maps' coordinates are the grid's, scaled: skyMapCoord (d) without
    // its arc tangent and arc sine per pixel.
    const vec2 at = vec2(grid.x * 0.5 + 0.5, 0.5 - grid.y * 0.5);
    const float c = dot(d, uSunDirection.xyz);
    const vec3 rayleigh = uRayleighPhase.xyz * (1.0 + c * c) * texture(uRayleighScatter, at).rgb;
    const float m = max(uGrid.z + uGrid.w * c, 1e-4);
    const vec3 mie = uMiePhase.xyz / (m * sqrt(m)) * texture(uMieScatter, at).rgb;
    vec3 colour = rayleigh + mie;
    // The ramp by day (night factor 0) and a cleared cloud map (no slab)
    // add nothing, so their reads are skipped then.
    const float night = uSunColour.w * uSunDirection.w;
    if (night > 0.0) colour += texture(uStarrySky, vec2(clamp(d.y, 0.0, 1.0), 0.5)).rgb * night;
    if (uCloud.x > 0.0) colour += texture(uCloudScatter, at).rgb;
    oColour = vec4(colour, 1.0);
}
