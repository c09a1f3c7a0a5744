#version 450
// The indirect light's pass 0, the gather (see indirect_common.glsl for the
// places and the block): one bounce of the light from the reflective
// shadow map onto the surface of a reduced texel. The reduced G-buffer
// (texture parameter 953) gives its normal N and view depth D (none where
// D is 0: the light is 0 there), hence its world point P. P through M
// gives its map texel place c = (u, v) x the map size. The taps are the
// map texels floor(c + (i, j) x a) for whole i, j from -m to m, where the
// variant gives m: 2 for 1919 (25 taps), 3, 4 and 1 for 1920-1922
// (VARIANT1-3: 49, 81 and 9 taps), and the spacing a = max(s, h / m)
// spreads them over the square of half size h (never closer than the
// step s). Of a tap inside the map, the first target (956) gives the
// reflected light f and the high depth byte, the second (957) the normal
// Np and the low byte: depth z = (255 x 256 a0 + 255 a1) / 65535, its
// point X = the texel's centre ((k + 1/2) / size, z, 1) through M's
// inverse. With the way v = X - P, each tap adds
//   f x max(dot(Np, -v), 0) x max(dot(N, v), 0) / max((dot(v, v) + b)^2, 1e-12)
// and the light is
//   E = C x I x (the sum) / (2m + 1)^2
// written as (E, D): the texel's view depth rides along with its light, so
// that the upsampling reads one texture a tap (D is above 0 wherever there
// is a surface); taps outside the map count but add nothing.
//! resource CB377 cbuffer 0
//! resource CB675 cbuffer 1
//! resource Param956 texture 0
//! resource Param957 texture 1
//! resource Param953 texture 2
//! resource SamplerLinear600 sampler 0
//! pair 0 0 0
//! pair 1 0 1
//! pair 2 0 2
//! output SV_Target 0
#include "indirect_common.glsl"
layout(binding = 16) uniform sampler2D uFlux;
layout(binding = 17) uniform sampler2D uNormalDepth;
layout(binding = 18) uniform sampler2D uReduced;
layout(location = 0) in vec2 vCoord;
layout(location = 0) out vec4 oLight;
#if defined(VARIANT3)
const int kReach = 1;
#elif defined(VARIANT2)
const int kReach = 4;
#elif defined(VARIANT1)
const int kReach = 3;
#else
const int kReach = 2;
#endif
void main() {
    const ivec2 at = ivec2(gl_FragCoord.xy);
    const vec4 g = texelFetch(uReduced, at, 0) + vec4(vCoord, 0.0, 0.0) * 0.0;
    if (g.w <= 0.0) {
        oLight = vec4(0.0);
        return;
    }
    const ivec2 frameSize = ivec2(floor(vec2(textureSize(uReduced, 0)) * (2.0 * uScale.x) + 0.5));
    const vec3 p = worldAt(texelNdc(frameTexel(gl_FragCoord.xy, frameSize), frameSize), g.w);
    const vec3 n = g.xyz;
    const vec4 m = vec4(p, 1.0) * uToMap;
    const vec2 c = m.xy / m.w * uMapSize.xy;
    const ivec2 mapSize = textureSize(uFlux, 0);
    const float spacing = max(uGather.x, uLight.w / float(kReach));
    // M's inverse is affine (an orthographic map): a texel's point is its
    // first texel's plus whole steps across, down and in depth.
    const vec3 acrossU = (vec4(uMapSize.z, 0.0, 0.0, 0.0) * uFromMap).xyz;
    const vec3 acrossV = (vec4(0.0, uMapSize.w, 0.0, 0.0) * uFromMap).xyz;
    const vec3 inDepth = (vec4(0.0, 0.0, 1.0, 0.0) * uFromMap).xyz;
    const vec3 origin = (vec4(0.5 * uMapSize.zw, 0.0, 1.0) * uFromMap).xyz - p;
    // A tap's column depends on i alone and its row on j alone: each is
    // placed once, and a texel's point sums in the same order as before.
    // A tap outside the map reads a clamped texel and adds 0 (sum + 0 is
    // the sum), so that no tap branches.
    int columns[2 * kReach + 1];
    bool columnInside[2 * kReach + 1];
    vec3 columnPoints[2 * kReach + 1];
    for (int i = -kReach; i <= kReach; ++i) {
        const int x = int(floor(c.x + float(i) * spacing));
        columns[i + kReach] = clamp(x, 0, mapSize.x - 1);
        columnInside[i + kReach] = x >= 0 && x < mapSize.x;
        columnPoints[i + kReach] = origin + acrossU * float(x);
    }
    vec3 sum = vec3(0.0);
    for (int j = -kReach; j <= kReach; ++j) {
        const int y = int(floor(c.y + float(j) * spacing));
        const bool rowInside = y >= 0 && y < mapSize.y;
        const int row = clamp(y, 0, mapSize.y - 1);
        const vec3 rowStep = acrossV * float(y);
        for (int i = 0; i <= 2 * kReach; ++i) {
            const ivec2 k = ivec2(columns[i], row);
            const vec4 a = texelFetch(uFlux, k, 0);
            const vec4 b = texelFetch(uNormalDepth, k, 0);
            const float z = (a.w * 255.0 * 256.0 + b.w * 255.0) * (1.0 / 65535.0);
            const vec3 v = columnPoints[i] + rowStep + inDepth * z;
            const vec3 np = b.rgb * 2.0 - 1.0;
            const float spread = dot(v, v) + uGather.z;
            // One division a tap: the three channels share the divisor.
            const vec3 added = a.rgb * (max(dot(np, -v), 0.0) * max(dot(n, v), 0.0) / max(spread * spread, 1e-12));
            sum += rowInside && columnInside[i] ? added : vec3(0.0);
        }
    }
    const float count = float((2 * kReach + 1) * (2 * kReach + 1));
    oLight = vec4(uLight.rgb * uGather.w * sum * (1.0 / count), g.w);
}
