#version 450
// The god rays' works on the shared filter shader. Block 741: row 0 the
// light's screen position c (x, y), its depth and the mask weight; row 1
// the light point and the mask radius; row 2 decay, threshold, the ray
// divisor D (16 N accumulating, 8 iterating) and gamma; row 3 the ray
// colour times the strength; row 4 shadow threshold, visibility width
// scale and offset, 1 for the grey mask; row 5.x 1 for the shadow form.
// Block 740: sample pairs (offset, weight), two a row.
//   MASK (work 2310): the source above the threshold (its luminance when
//     row 4.w is 1, the grey option 2299), times the cut-off: none (2300 at its default);
//     around a point (CUT_POINT, 2304) (1 - r / radius)^weight for the
//     world distance r of the pixel's surface from the light, a hard cut
//     at the radius (CUT_POINT_HARD, 2303); for a direction only where
//     nothing was drawn (depth 1), weighted (CUT_DIR, 2301) by
//     (1 - |uv - c|)^weight or not (CUT_DIR_HARD, 2302).
//   RAYS (works 2311 accumulating, 2312 iterating): the sum of the pairs'
//     weight times the source at uv + (c - uv) offset / D; with WIDTH
//     (option 2297) and the visibility v read (VISIBILITY, 2120) the
//     offsets scale by (row 4.z + row 4.y v).
//   COPY: the source as it stands (the pyramid's levels added up through
//     the blend).
//   The pyramid (mode 0) works in polar form round c: u the angle (a
//   turn over the width), v the distance from c over the distance R to the
//   farthest corner, so that every ray is a column.
//   POLAR (work 2309): the frame in polar form, a fifth of it (the five
//     levels add up to at most the whole), alpha 1 (they add by alpha).
//   REDUCE (work 2306): each level half the height of the last: four taps
//     a level texel apart towards c, weighted decay^k (row 2.x) over their
//     sum, so that light streams away from c.
//   UNPOLAR (work 2308): the added levels back in screen form.
//   COMPOSITE (works 2313, 2314 with GAMMA): the rays (to the power of
//     gamma) times row 3, times v with ALPHA (option 2295) and VISIBILITY,
//     added over the frame; in the shadow form the frame is multiplied by
//     1 - clamp(luminance(rays) row 3.w v, 0, 1): where no ray falls, or
//     with a shadow factor of 0, it stays as it was.
//! resource CB377 cbuffer 0
//! resource CB741 cbuffer 1
//! resource CB740 cbuffer 2
//! resource Param849 texture 0
//! resource Param851 texture 1
//! resource Param904 texture 2
//! resource SamplerGui392 sampler 0
//! pair 0 0 0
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
layout(std140, binding = 15) uniform RaysBlock { vec4 uRays[6]; };
layout(std140, binding = 16) uniform SampleBlock { vec4 uSamples[8]; };
layout(binding = 16) uniform sampler2D uSource;
layout(binding = 17) uniform sampler2D uDepth;
layout(binding = 18) uniform sampler2D uVisibility;
layout(location = 0) in vec2 vCoord;
layout(location = 0) out vec4 oColour;

float visibility() {
#ifdef VISIBILITY
    return texelFetch(uVisibility, ivec2(0), 0).r;
#else
    return 1.0;
#endif
}

#if defined(MASK)
void main() {
    vec3 c = max(texture(uSource, vCoord).rgb - vec3(uRays[2].y), vec3(0.0));
    if (uRays[4].w != 0.0) c = vec3(dot(c, vec3(0.299, 0.587, 0.114)));
    float m = 1.0;
#if defined(CUT_POINT) || defined(CUT_POINT_HARD)
    const float device = texture(uDepth, vCoord).r;
    const vec4 h = vec4(vCoord.x * 2.0 - 1.0, 1.0 - 2.0 * vCoord.y, device, 1.0) * uInverseViewProjection;
    const float r = length((h.w != 0.0 ? h.xyz / h.w : h.xyz) - uRays[1].xyz);
#ifdef CUT_POINT
    m = pow(clamp(1.0 - r / max(uRays[1].w, 1e-6), 0.0, 1.0), uRays[0].w);
#else
    m = r <= uRays[1].w ? 1.0 : 0.0;
#endif
#elif defined(CUT_DIR) || defined(CUT_DIR_HARD)
    m = texture(uDepth, vCoord).r >= 1.0 ? 1.0 : 0.0;
#ifdef CUT_DIR
    m *= pow(clamp(1.0 - distance(vCoord, uRays[0].xy), 0.0, 1.0), uRays[0].w);
#endif
#endif
    oColour = vec4(c * m, 1.0);
}
#elif defined(RAYS)
void main() {
    float reach = 1.0 / max(uRays[2].z, 1.0);
#ifdef WIDTH
    reach *= uRays[4].z + uRays[4].y * visibility();
#endif
    const vec2 toward = uRays[0].xy - vCoord;
    vec4 sum = vec4(0.0);
    for (int i = 0; i < 8; ++i) {
        const vec4 pairs = uSamples[i];
        sum += texture(uSource, vCoord + toward * (pairs.x * reach)) * pairs.y;
        sum += texture(uSource, vCoord + toward * (pairs.z * reach)) * pairs.w;
    }
    oColour = vec4(sum.rgb, 1.0);
}
#elif defined(POLAR) || defined(UNPOLAR)
const float kTurn = 6.28318530718;
float farthestCorner(vec2 c) {
    return max(max(distance(c, vec2(0.0)), distance(c, vec2(1.0, 0.0))),
               max(distance(c, vec2(0.0, 1.0)), distance(c, vec2(1.0))));
}
void main() {
    const vec2 c = uRays[0].xy;
    const float reach = max(farthestCorner(c), 1e-6);
#ifdef POLAR
    const float angle = vCoord.x * kTurn;
    const vec2 at = c + vec2(cos(angle), sin(angle)) * (vCoord.y * reach);
    const bool inside = all(greaterThanEqual(at, vec2(0.0))) && all(lessThanEqual(at, vec2(1.0)));
    // Alpha 1: the levels are added by alpha (blend 406).
    oColour = vec4(inside ? texture(uSource, at).rgb * 0.2 : vec3(0.0), 1.0);
#else
    const vec2 d = vCoord - c;
    const float turn = fract(atan(d.y, d.x) / kTurn + 1.0);
    oColour = texture(uSource, vec2(turn, length(d) / reach));
#endif
}
#elif defined(REDUCE)
void main() {
    const float step = 1.0 / float(max(textureSize(uSource, 0).y / 2, 1));
    const float decay = uRays[2].x;
    vec4 sum = vec4(0.0);
    float weight = 0.0, w = 1.0;
    for (int k = 0; k < 4; ++k) {
        const float v = vCoord.y - float(k) * step;
        if (v >= 0.0) {
            sum += texture(uSource, vec2(vCoord.x, v)) * w;
            weight += w;
        }
        w *= decay;
    }
    oColour = weight > 0.0 ? sum / weight : vec4(0.0);
}
#elif defined(COPY)
void main() { oColour = texture(uSource, vCoord); }
#else
void main() {
    vec3 rays = texture(uSource, vCoord).rgb;
#ifdef GAMMA
    rays = pow(rays, vec3(uRays[2].w));
#endif
    float v = 1.0;
#ifdef ALPHA
    v = visibility();
#endif
    if (uRays[5].x != 0.0) {
        const float shade = clamp(dot(rays, vec3(0.299, 0.587, 0.114)) * uRays[3].w * v, 0.0, 1.0);
        oColour = vec4(vec3(1.0 - shade), 1.0);
        return;
    }
    oColour = vec4(rays * uRays[3].rgb * v, 1.0);
}
#endif
