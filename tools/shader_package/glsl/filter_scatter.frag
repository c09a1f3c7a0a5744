#version 450
// The light-scattering fog's full-screen pass (filter works 2187-2190).
// Along the view ray to the pixel's point (depth, slot 851, through the
// view block's inverse view-projection), at distance z and with cos q the
// angle between the ray and the sun (block 725 row 4), per channel:
//   extinction  F = exp(row0 x z)           (row 0 holds -(bR + bM))
//   phases      R = row1 (1 + cos^2 q),  M = row2 / (row1.w + row0.w cos q)^1.5
//   in-scatter  L = (R + M) (1 - F)          (row 3 the sun's term is in them)
// With COPY (2190) the frame copy (slot 849) becomes frame F + L. The
// blended form (float frames and the legacy mode) works through alpha
// blends: EXTINCT (2187, 2188) writes black at alpha 1 - mean(F), dimming
// the frame by the mean extinction, and IN (2189) writes L / m at alpha m,
// m = min(max(L), 1), which adds L where it stays below 1.
//! resource CB377 cbuffer 0
//! resource CB725 cbuffer 1
//! resource Param851 texture 0
//! resource SamplerGui392 sampler 0
//! pair 0 0 0
//! if COPY resource Param849 texture 1
//! if COPY pair 1 0 1
//! output SV_Target 0
layout(std140, row_major, binding = 14) uniform ViewBlock {
    mat4 uViewProjection;
    vec4 uPosition;
    vec4 uDirection;
    vec4 uDepthScale;
    mat4 uView;
    mat4 uInverseView;
    mat4 uProjection;
    mat4 uInverseProjection;
    mat4 uInverseViewProjection;
};
layout(std140, binding = 15) uniform ScatterBlock { vec4 uScatter[5]; };
layout(binding = 16) uniform sampler2D uDepth;
#ifdef COPY
layout(binding = 17) uniform sampler2D uFrame;
#endif
layout(location = 0) in vec2 vCoord;
layout(location = 0) out vec4 oColour;
void main() {
    const float depth = texture(uDepth, vCoord).r;
    const vec4 h = vec4(vCoord.x * 2.0 - 1.0, 1.0 - vCoord.y * 2.0, depth, 1.0) * uInverseViewProjection;
    const vec3 ray = h.xyz / h.w - uPosition.xyz;
    const float z = length(ray);
    const float c = z > 0.0 ? dot(ray / z, uScatter[4].xyz) : 0.0;
    const vec3 extinction = exp(uScatter[0].xyz * z);
    const vec3 rayleigh = uScatter[1].xyz * (1.0 + c * c);
    const float hg = max(uScatter[1].w + uScatter[0].w * c, 1e-4);
    const vec3 mie = uScatter[2].xyz / (hg * sqrt(hg));
    const vec3 inscatter = (rayleigh + mie) * (1.0 - extinction);
#if defined(COPY)
    const vec4 frame = texture(uFrame, vCoord);
    oColour = vec4(frame.rgb * extinction + inscatter, frame.a);
#elif defined(EXTINCT)
    oColour = vec4(0.0, 0.0, 0.0, 1.0 - (extinction.r + extinction.g + extinction.b) / 3.0);
#else
    const float m = min(max(max(inscatter.r, inscatter.g), inscatter.b), 1.0);
    oColour = vec4(m > 0.0 ? inscatter / m : vec3(0.0), m);
#endif
}
