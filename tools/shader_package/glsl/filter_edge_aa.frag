#version 450
// The edge anti-aliasing over the blit quad. Block 739: depth factor f,
// depth minimum m, sampling factor a. A pixel's edge weight is
// w = clamp((d - m) x f) with d the largest depth step (slot 851) to its
// four neighbours (the frame copy's luminance step counts too with
// COLOUR). RESOLVE mixes the pixel (slot 849) towards the mean of its four
// neighbours by w x a (WIDE: of its eight); WEIGHT writes (w, w, w, 1).
// Neighbours past the copy's edge are the edge texels.
//! resource CB739 cbuffer 0
//! resource Param849 texture 0
//! pair 0 255 0
//! resource Param851 texture 1
//! pair 1 255 1
//! output SV_Target 0
layout(std140, binding = 14) uniform EdgeBlock { vec4 uEdge; };
layout(binding = 16) uniform sampler2D uSource;
layout(binding = 17) uniform sampler2D uDepth;
layout(location = 0) in vec2 vCoord;
layout(location = 0) out vec4 oColour;
ivec2 size;
vec4 colourAt(ivec2 p) { return texelFetch(uSource, clamp(p, ivec2(0), size - 1), 0); }
float depthAt(ivec2 p) { return texelFetch(uDepth, clamp(p, ivec2(0), textureSize(uDepth, 0) - 1), 0).r; }
float luma(vec4 c) { return dot(c.rgb, vec3(0.299, 0.587, 0.114)); }
void main() {
    size = textureSize(uSource, 0);
    const ivec2 p = min(ivec2(vCoord * vec2(size)), size - 1);
    const ivec2 sides[4] = ivec2[4](ivec2(-1, 0), ivec2(1, 0), ivec2(0, -1), ivec2(0, 1));
    const vec4 c = colourAt(p);
    const float z = depthAt(p);
    float step = 0.0;
    vec4 mean = vec4(0.0);
    for (int i = 0; i < 4; ++i) {
        step = max(step, abs(depthAt(p + sides[i]) - z));
#if defined(COLOUR)
        step = max(step, abs(luma(colourAt(p + sides[i])) - luma(c)));
#endif
        mean += colourAt(p + sides[i]);
    }
    const float w = clamp((step - uEdge.y) * uEdge.x, 0.0, 1.0);
#if defined(WEIGHT)
    oColour = vec4(w, w, w, 1.0);
#else
#if defined(WIDE)
    const ivec2 corners[4] = ivec2[4](ivec2(-1, -1), ivec2(1, -1), ivec2(-1, 1), ivec2(1, 1));
    for (int i = 0; i < 4; ++i) mean += colourAt(p + corners[i]);
    mean *= 0.125;
#else
    mean *= 0.25;
#endif
    oColour = mix(c, mean, w * uEdge.z);
#endif
}
