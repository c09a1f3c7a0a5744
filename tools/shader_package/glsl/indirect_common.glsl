// What the indirect light's passes share: the view block (slot 377, the
// viewer's camera) and block 675 (words 0-15 M, the world to the map's
// texture space (u, v, depth), 16-31 its inverse, 32-35 the map size and
// 1 / size, 36-38 the light's colour C, 39 half the gather size h, 40 the
// gather step s, 41 the view distance, 42 the distance bias b, 43 the
// intensity I, 44-47 the blur's depth and normal factors (Fd, Fn) and the
// upsampling's (Ud, Un), 48 the upsampling scale k = 0.5 / r for the
// reduction factor r).
//
// Screen places: a reduced texel (x, y) stands for the frame's texel
// t = floor((x + 1/2, y + 1/2) x 2k), its centre at
// ndc = ((t.x + 1/2) / W x 2 - 1, 1 - (t.y + 1/2) / H x 2) for the frame's
// size W x H (the reduced size x 2k, rounded). A frame texel of device
// depth d lies at view depth D = -z / w of (ndc, d, 1) times the inverse
// projection; a point of view depth D on the ray through ndc is
// q x D / -q.z for q the ray's near point ((ndc, 0, 1) through the inverse
// projection, divided by w), and in the world that point times the
// inverse view.
layout(std140, row_major, binding = 14) uniform ViewBlock {
    mat4 uViewProjection;
    vec4 uPosition;
    vec4 uDirection;
    vec4 uDepthTerms;
    mat4 uView;
    mat4 uInverseView;
    mat4 uProjection;
    mat4 uInverseProjection;
    mat4 uInverseViewProjection;
};
layout(std140, row_major, binding = 15) uniform IndirectBlock {
    mat4 uToMap;
    mat4 uFromMap;
    vec4 uMapSize;   // size, size, 1 / size, 1 / size
    vec4 uLight;     // colour, half the gather size
    vec4 uGather;    // step, view distance, distance bias, intensity
    vec4 uFactors;   // blur depth, blur normal, upsampling depth, upsampling normal
    vec4 uScale;     // x: the upsampling scale
};

ivec2 frameTexel(const vec2 reducedCentre, const ivec2 frameSize) {
    return clamp(ivec2(floor(reducedCentre * (2.0 * uScale.x))), ivec2(0), frameSize - 1);
}

vec2 texelNdc(const ivec2 t, const ivec2 frameSize) {
    return vec2((float(t.x) + 0.5) / float(frameSize.x) * 2.0 - 1.0, 1.0 - (float(t.y) + 0.5) / float(frameSize.y) * 2.0);
}

float viewDepth(const vec2 ndc, const float depth) {
    const vec4 p = vec4(ndc, depth, 1.0) * uInverseProjection;
    return -p.z / p.w;
}

vec3 worldAt(const vec2 ndc, const float depth) {
    const vec4 q = vec4(ndc, 0.0, 1.0) * uInverseProjection;
    const vec3 nearPoint = q.xyz / q.w;
    const vec3 inView = nearPoint * (depth / -nearPoint.z);
    return (vec4(inView, 1.0) * uInverseView).xyz;
}

// The weight of a normal's agreement: max(dot, 0)^factor, 1 for a factor
// of 0 or less.
float normalWeight(const vec3 a, const vec3 b, const float factor) {
    return factor > 0.0 ? pow(max(dot(a, b), 0.0), factor) : 1.0;
}
