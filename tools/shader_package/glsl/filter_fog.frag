#version 450
// The colour fog's full-screen pass (filter works 1338 and 1339). The
// pixel's distance z comes from the depth (slot 851) through the view
// block: the view depth |view z|, or with range base (block 553 word 19)
// the distance from the camera. With the fog block's start s (row 1 z),
// factor f (row 1 w) and density (row 0 w), the law (word 18) gives t:
//   0 and others: clamp((z - s) f, 0, 1)        1: that squared
//   2: 1 - exp(-max(z - s, 0) f)                3: 1 - exp(-(max(z - s, 0) f)^2)
//   4: the fog table's alpha (slot 872) at u = clamp((z - s) f, 0, 1)
//   5: law 2 along the ray                      6: law 3 along the ray
// and the amount a = t x density. The colour is row 0's, or with the
// colour curves (word 17) the table's colour at u = t. Work 1339 (COPY)
// mixes the frame copy (slot 849) towards the colour by a; work 1338
// writes the colour with alpha a for the fog blend.
//! resource CB377 cbuffer 0
//! resource CB553 cbuffer 1
//! resource Param851 texture 0
//! resource Param872 texture 1
//! resource SamplerGui392 sampler 0
//! pair 0 0 0
//! pair 1 0 1
//! if COPY resource Param849 texture 2
//! if COPY pair 2 0 2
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
layout(std140, binding = 15) uniform FogBlock { vec4 uFog[5]; };
layout(binding = 16) uniform sampler2D uDepth;
layout(binding = 17) uniform sampler2D uTable;
#ifdef COPY
layout(binding = 18) uniform sampler2D uFrame;
#endif
layout(location = 0) in vec2 vCoord;
layout(location = 0) out vec4 oColour;
void main() {
    const float depth = texture(uDepth, vCoord).r;
    const vec4 ndc = vec4(vCoord.x * 2.0 - 1.0, 1.0 - vCoord.y * 2.0, depth, 1.0);
    const int law = int(uFog[4].z + 0.5);
    float z;
    if (uFog[4].w > 0.5 || law == 5 || law == 6) {
        const vec4 h = ndc * uInverseViewProjection;
        z = length(h.xyz / h.w - uPosition.xyz);
    } else {
        const vec4 h = ndc * uInverseProjection;
        z = abs(h.z / h.w);
    }
    const float linear = clamp((z - uFog[1].z) * uFog[1].w, 0.0, 1.0);
    const float x = max(z - uFog[1].z, 0.0) * uFog[1].w;
    float t = linear;
    if (law == 1) {
        t = linear * linear;
    } else if (law == 2 || law == 5) {
        t = 1.0 - exp(-x);
    } else if (law == 3 || law == 6) {
        t = 1.0 - exp(-x * x);
    } else if (law == 4) {
        t = texture(uTable, vec2(linear, 0.5)).a;
    }
    const float amount = clamp(t * uFog[0].w, 0.0, 1.0);
    const vec3 colour = uFog[4].y > 0.5 ? texture(uTable, vec2(t, 0.5)).rgb : uFog[0].rgb;
#ifdef COPY
    const vec4 frame = texture(uFrame, vCoord);
    oColour = vec4(mix(frame.rgb, colour, amount), frame.a);
#else
    oColour = vec4(colour, amount);
#endif
}
