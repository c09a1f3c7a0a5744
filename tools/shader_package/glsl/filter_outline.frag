#version 450
// The outline filter's works on the shared filter shader.
// Block 652: rows 0-3 detector i's stencil range (start / 255, end / 255),
// depth start and inverse depth range; row 4 the depth biases; rows 5-8 the
// line colours (colour 0 four times with one colour); row 9 fade start,
// inverse fade range, fade limit; row 11 the detector kinds (0 off, 1
// stencil border, 2 depth step, 3 either, 4 geometry). Block 653 row 0:
// detector i on. A pixel belongs to detector i when its stencil value (the
// stencil view's .g, an unsigned integer, over 255) lies within the range and
// its view depth (the device depth through the inverse projection) within
// the depth range.
//   STENCIL (work 1865): the first switched-on detector whose pixel
//     belongs to it while one of the four neighbours does not draws its
//     colour; every other pixel draws alpha 0 (the blend keeps it).
//   DETECT (work 1864): channel i of the result is 1 where detector i
//     finds an edge: a stencil border (kinds 1, 3) or, for a pixel that
//     belongs to it, a neighbour whose view depth differs by more than the
//     bias (kinds 2, 3). Neighbours: the four next ones, the eight round
//     the pixel (WIDE, variant 1847) or the four two away as well (THICK,
//     variant 1848).
//   PRE (work 1859): the detection copied.
//   SMOOTH: the mean of 2r + 1 texels along a row, a column (VERTICAL)
//     or of the (2r + 1)^2 square (BOX), r = 1, 2, 3 (R1-R3).
//   COMPOSITE (works 1860, 1861 with PRE_TOO, 1863): with the detection e
//     (the pre-pass result raises it under PRE_TOO), alpha is the largest
//     e_i a_i and the colour the e-weighted mean of the line colours.
//   FADE (variant 1830): alpha times clamp(1 - (d - start) inverse range,
//     limit, 1) at view depth d.
//! resource CB377 cbuffer 0
//! resource CB652 cbuffer 1
//! resource CB653 cbuffer 2
//! resource Param849 texture 0
//! resource Param851 texture 1
//! resource Param870 texture 2
//! resource SamplerGui392 sampler 0
//! if STENCIL resource SamplerGui391 sampler 1
//! if DETECT resource SamplerGui391 sampler 1
//! if !STENCIL,!DETECT pair 0 0 0
//! if STENCIL pair 0 1 0
//! if DETECT pair 0 1 0
//! pair 1 0 1
//! pair 2 0 2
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
layout(std140, binding = 15) uniform OutlineBlock { vec4 uOutline[12]; };
layout(std140, binding = 16) uniform SwitchBlock { vec4 uSwitch[2]; };
#if defined(STENCIL) || defined(DETECT)
// The stencil view holds integers: a float sampler would read nothing
// defined, and a linear sampler leaves an integer texture incomplete (it
// reads 0), so it pairs with the point sampler 391.
layout(binding = 16) uniform usampler2D uSource;
#else
layout(binding = 16) uniform sampler2D uSource;
#endif
layout(binding = 17) uniform sampler2D uDepth;
layout(binding = 18) uniform sampler2D uSecond;
layout(location = 0) in vec2 vCoord;
layout(location = 0) out vec4 oColour;

ivec2 sourceSize() { return textureSize(uSource, 0); }
ivec2 pixelOf(ivec2 size) { return clamp(ivec2(floor(vCoord * vec2(size))), ivec2(0), size - 1); }

float viewDepth(ivec2 p) {
    const ivec2 size = textureSize(uDepth, 0);
    if (size.x <= 0 || size.y <= 0) return 0.0;
    const float device = texelFetch(uDepth, clamp(p, ivec2(0), size - 1), 0).r;
    const vec4 view = vec4(0.0, 0.0, device, 1.0) * uInverseProjection;
    return abs(view.w != 0.0 ? view.z / view.w : view.z);
}

float fade(float alpha, ivec2 p) {
#ifdef FADE
    const float f = clamp(1.0 - (viewDepth(p) - uOutline[9].x) * uOutline[9].y, uOutline[9].z, 1.0);
    return alpha * f;
#else
    return alpha;
#endif
}

#if defined(STENCIL) || defined(DETECT)
bool inIds(int i, ivec2 p, ivec2 size) {
    const float id = float(texelFetch(uSource, clamp(p, ivec2(0), size - 1), 0).g & 0xFFu) / 255.0;
    const float e = 0.5 / 255.0;
    return id >= uOutline[i].x - e && id <= uOutline[i].y + e;
}
bool inDepths(int i, ivec2 p) {
    const float t = (viewDepth(p) - uOutline[i].z) * uOutline[i].w;
    return t >= 0.0 && t <= 1.0;
}
bool belongs(int i, ivec2 p, ivec2 size) { return inIds(i, p, size) && inDepths(i, p); }
#endif

#ifdef STENCIL
void main() {
    const ivec2 size = sourceSize();
    const ivec2 p = pixelOf(size);
    const ivec2 near[4] = ivec2[4](ivec2(1, 0), ivec2(-1, 0), ivec2(0, 1), ivec2(0, -1));
    for (int i = 0; i < 4; ++i) {
        if (uSwitch[0][i] == 0.0 || !inIds(i, p, size)) continue;
        for (int k = 0; k < 4; ++k) {
            if (!inIds(i, p + near[k], size)) {
                const vec4 c = uOutline[5 + i];
                oColour = vec4(c.rgb, fade(c.a, p));
                return;
            }
        }
    }
    oColour = vec4(0.0);
}
#elif defined(DETECT)
#if defined(WIDE)
const int kNear = 8;
const ivec2 kOffsets[8] = ivec2[8](ivec2(1, 0), ivec2(-1, 0), ivec2(0, 1), ivec2(0, -1), ivec2(1, 1), ivec2(-1, 1),
                                   ivec2(1, -1), ivec2(-1, -1));
#elif defined(THICK)
const int kNear = 8;
const ivec2 kOffsets[8] = ivec2[8](ivec2(1, 0), ivec2(-1, 0), ivec2(0, 1), ivec2(0, -1), ivec2(2, 0), ivec2(-2, 0),
                                   ivec2(0, 2), ivec2(0, -2));
#else
const int kNear = 4;
const ivec2 kOffsets[4] = ivec2[4](ivec2(1, 0), ivec2(-1, 0), ivec2(0, 1), ivec2(0, -1));
#endif
void main() {
    const ivec2 size = sourceSize();
    const ivec2 p = pixelOf(size);
    vec4 edge = vec4(0.0);
    const float d = viewDepth(p);
    for (int i = 0; i < 4; ++i) {
        const float kind = uOutline[11][i];
        if (uSwitch[0][i] == 0.0 || kind < 0.5 || kind > 3.5 || !belongs(i, p, size)) continue;
        for (int k = 0; k < kNear; ++k) {
            const ivec2 q = p + kOffsets[k];
            const bool border = (kind < 1.5 || kind > 2.5) && !inIds(i, q, size);
            const bool step = kind > 1.5 && abs(viewDepth(q) - d) > uOutline[4][i];
            if (border || step) edge[i] = 1.0;
        }
    }
    oColour = edge;
}
#elif defined(SMOOTH)
#if defined(R3)
const int kRadius = 3;
#elif defined(R2)
const int kRadius = 2;
#else
const int kRadius = 1;
#endif
void main() {
    const ivec2 size = sourceSize();
    const ivec2 p = pixelOf(size);
    vec4 sum = vec4(0.0);
    float n = 0.0;
    for (int a = -kRadius; a <= kRadius; ++a) {
#ifdef BOX
        for (int b = -kRadius; b <= kRadius; ++b) {
            sum += texelFetch(uSource, clamp(p + ivec2(a, b), ivec2(0), size - 1), 0);
            n += 1.0;
        }
#else
#ifdef VERTICAL
        sum += texelFetch(uSource, clamp(p + ivec2(0, a), ivec2(0), size - 1), 0);
#else
        sum += texelFetch(uSource, clamp(p + ivec2(a, 0), ivec2(0), size - 1), 0);
#endif
        n += 1.0;
#endif
    }
    oColour = sum / n;
}
#elif defined(PRE)
void main() { oColour = texture(uSource, vCoord); }
#else
void main() {
    vec4 e = texture(uSource, vCoord);
#ifdef PRE_TOO
    e = max(e, texture(uSecond, vCoord));
#endif
    float alpha = 0.0, weight = 0.0;
    vec3 colour = vec3(0.0);
    for (int i = 0; i < 4; ++i) {
        const vec4 c = uOutline[5 + i];
        alpha = max(alpha, e[i] * c.a);
        colour += e[i] * c.rgb;
        weight += e[i];
    }
    const ivec2 depthSize = textureSize(uDepth, 0);
    const ivec2 p = clamp(ivec2(floor(vCoord * vec2(depthSize))), ivec2(0), max(depthSize - 1, ivec2(0)));
    oColour = vec4(weight > 0.0 ? colour / weight : vec3(0.0), fade(alpha, p));
}
#endif
