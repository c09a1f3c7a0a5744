#version 450
// The blur filter's down-sample masked by spheres: the source (slot 849)
// read at the second coordinates (the clamped viewport), its colour kept
// and its alpha replaced by the mask. A pixel's world position comes from
// the depth (slot 851) through the view block's inverse view-projection;
// each sphere row of block 744 (centre, 1 / radius; a zero row is unused)
// gives 1 - distance / radius, clamped to 0-1, and the largest counts.
// The mask fades in over the near distance from the camera (row 8 x: its
// inverse) and is raised to the attenuation (row 8 y). With the alpha
// mask (ALPHA_MASK) the source's own alpha scales it as well.
//! resource CB377 cbuffer 0
//! resource CB744 cbuffer 1
//! resource Param849 texture 0
//! resource Param851 texture 1
//! resource SamplerGui392 sampler 0
//! pair 0 0 0
//! pair 1 0 1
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
layout(std140, binding = 15) uniform SphereBlock {
    vec4 uSpheres[8];
    vec4 uNearAttenuation;
};
layout(binding = 16) uniform sampler2D uSource;
layout(binding = 17) uniform sampler2D uDepth;
layout(location = 0) in vec2 vCoord;
layout(location = 1) in vec2 vSecond;
layout(location = 2) in vec4 vColour;
layout(location = 0) out vec4 oColour;
void main() {
    const float depth = texture(uDepth, vSecond).r;
    const vec2 ndc = vec2(vSecond.x * 2.0 - 1.0, 1.0 - vSecond.y * 2.0);
    const vec4 h = vec4(ndc, depth, 1.0) * uInverseViewProjection;
    const vec3 p = h.xyz / h.w;
    float mask = 0.0;
    for (int i = 0; i < 4; ++i) {
        if (uSpheres[i].w <= 0.0) continue;
        mask = max(mask, clamp(1.0 - length(p - uSpheres[i].xyz) * uSpheres[i].w, 0.0, 1.0));
    }
    const float near = clamp(length(p - uPosition.xyz) * uNearAttenuation.x, 0.0, 1.0);
    mask = pow(mask * near, max(uNearAttenuation.y, 1.1920929e-7));
    const vec4 colour = texture(uSource, vSecond) * vColour;
#ifdef ALPHA_MASK
    mask *= colour.a;
#endif
    oColour = vec4(colour.rgb, mask);
}
