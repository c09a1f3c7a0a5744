#version 450
// The cube environment map's passes over the cube-face quad (vDirection D).
// Block 731: words 0-2 the kernel axis a, 3 the radius r, 4 the specular
// power P, 5 the source level, 6 the cross-fade weight.
// Blur (default): nine taps along the kernel axis made normal to D,
// d_i = normalize(D + (i / 4) r a') for i = -4..4, weighted by
// max(dot(d_i, D), 0)^P (the glossy lobe) and normalised, read from the
// cube of slot 850 at the source level. Four passes with the axis turned
// by 45 degrees each blur the level in every direction.
// CROSS_FADE: mix(A, B, t) of the cubes of slots 850 (A, the older
// refresh) and 981 (B, the newer) at the source level, t = word 6.
//! resource Param850 texture 0
//! resource SamplerLinear600 sampler 0
//! pair 0 0 0
//! if CROSS_FADE resource Param981 texture 1
//! if CROSS_FADE pair 1 0 1
//! resource CB731 cbuffer 0
//! output SV_Target 0
layout(std140, binding = 14) uniform CubeBlurBlock {
    vec4 uAxisRadius;
    vec4 uPowerLevelFade;
};
layout(binding = 16) uniform samplerCube uSource;
#ifdef CROSS_FADE
layout(binding = 17) uniform samplerCube uNewer;
#endif
layout(location = 0) in vec3 vDirection;
layout(location = 0) out vec4 oColour;

void main() {
    const vec3 d = normalize(vDirection);
    const float level = uPowerLevelFade.y;
#ifdef CROSS_FADE
    oColour = mix(textureLod(uSource, d, level), textureLod(uNewer, d, level), uPowerLevelFade.z);
#else
    vec3 axis = uAxisRadius.xyz - d * dot(uAxisRadius.xyz, d);
    const float axisLength = length(axis);
    axis = axisLength > 1e-6 ? axis / axisLength : vec3(0.0);
    vec4 sum = vec4(0.0);
    float weights = 0.0;
    for (int i = -4; i <= 4; ++i) {
        const vec3 tap = normalize(d + axis * (float(i) * 0.25 * uAxisRadius.w));
        const float w = pow(max(dot(tap, d), 0.0), max(uPowerLevelFade.x, 1.0));
        sum += w * textureLod(uSource, tap, level);
        weights += w;
    }
    oColour = weights > 0.0 ? sum / weights : textureLod(uSource, d, level);
#endif
}
