#version 450
// The dome (passes 10 and 11): the Rayleigh and cloud light its vertices
// weighed (sky_dome.vert), plus the Mie value they read weighed per pixel
// by the Mie phase bM (1 - g^2) / (1 + g^2 - 2g c)^1.5 of the angle to the
// sun, plus the starry-sky ramp (3110) by elevation times its intensity
// and the night factor. HORIZON takes rays below the horizon at the
// horizon, as the vertices do.
//! resource CBSky cbuffer 0
//! resource SamplerGui392 sampler 0
//! resource Param3110 texture 3
//! pair 3 0 3
//! output SV_Target 0
#define SKY_BLOCK_BINDING 14
#include "sky_common.glsl"
// Texture 3: the program's texture numbers are shared by its stages, and the
// vertex stage reads the maps as 0 to 2.
layout(binding = 19) uniform sampler2D uStarrySky;
layout(location = 1) in vec3 vDirection;
layout(location = 2) in vec3 vLight;
layout(location = 3) in vec3 vMie;
layout(location = 0) out vec4 oColour;
void main() {
    vec3 d = vDirection * inversesqrt(dot(vDirection, vDirection));
#if defined(HORIZON)
    d = normalize(vec3(d.x, max(d.y, 0.0), d.z) + vec3(0.0, 1e-4, 0.0));
#endif
    const float c = dot(d, uSunDirection.xyz);
    // m^-1.5 as the cube of one reciprocal square root.
    const float r = inversesqrt(max(uGrid.z + uGrid.w * c, 1e-4));
    vec3 colour = vLight + (r * r * r) * uMiePhase.xyz * vMie;
    // The ramp by day (night factor 0) adds nothing, so its read is skipped then.
    const float night = uSunColour.w * uSunDirection.w;
    if (night > 0.0) {
        // Linear between the two nearest texels, the edges clamped, as the
        // sampler reads the one-level ramp, but from two texel reads: a
        // filtered read works out a level per pixel, which on a software
        // device cost the dome a good part of its time.
        const int last = textureSize(uStarrySky, 0).x - 1;
        const float x = clamp(d.y, 0.0, 1.0) * float(last + 1) - 0.5;
        const float x0 = floor(x);
        const int i = int(x0);
        const vec3 a = texelFetch(uStarrySky, ivec2(clamp(i, 0, last), 0), 0).rgb;
        const vec3 b = texelFetch(uStarrySky, ivec2(clamp(i + 1, 0, last), 0), 0).rgb;
        colour += mix(a, b, x - x0) * night;
    }
    oColour = vec4(colour, 1.0);
}
