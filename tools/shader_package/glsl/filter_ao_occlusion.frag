#version 450
// The occlusion of one map (occlusion shader passes 0 and 1). Around the
// pixel's view position p with normal n, kernel vector k (its y along n)
// gives the sample s = p + r (i + 1) / count k, with the radius
// r = z min(R e, M) (z the pixel's view distance, R the radius in map
// pixels, e one map pixel's extent and M the largest radius at unit
// depth). A sample is occluded where the surface seen through it lies
// nearer than s by d > r / 64; it counts 1 / (1 + (d / (r F))^decay) (F the
// fall-off). With BACK_FACE (pass 0) a sample behind the occluder's back
// faces (slot 987) is not occluded. The map holds the mean over the
// samples (0: open); 0 where there is no surface.
// GATHER (the bounce passes, slot 2253 at its own value): the same samples
// gather one bounce of the lit frame (slot 849) instead. The surface q seen
// through a sample, at distance l along direction w from p, with normal m
// (the bounce normal map, slot 986), sends its colour c towards p by
//   c max(n . w, 0) max(-m . w, 0) / (1 + (l / (r F))^decay)
// and the map holds the mean over the samples in rgb (alpha 1); 0 where
// there is no surface.
//! resource Param851 texture 0
//! resource Param985 texture 1
//! resource SamplerGui392 sampler 0
//! resource CB733 cbuffer 0
//! pair 0 0 0
//! pair 1 0 1
//! if BACK_FACE resource Param987 texture 2
//! if BACK_FACE pair 2 0 2
//! if GATHER resource Param849 texture 3
//! if GATHER resource Param986 texture 4
//! if GATHER pair 3 0 3
//! if GATHER pair 4 0 4
//! output SV_Target 0
#include "filter_ao_common.glsl"
layout(binding = 16) uniform sampler2D uDepth;
layout(binding = 17) uniform sampler2D uNormals;
#ifdef BACK_FACE
layout(binding = 18) uniform sampler2D uBackFace;
#endif
#ifdef GATHER
layout(binding = 19) uniform sampler2D uLit;
layout(binding = 20) uniform sampler2D uBounceNormals;
vec4 fetchAt(sampler2D map, vec2 uv) {
    const ivec2 size = textureSize(map, 0);
    return texelFetch(map, clamp(ivec2(floor(uv * vec2(size))), ivec2(0), size - 1), 0);
}
#endif
layout(location = 0) in vec2 vCoord;
layout(location = 0) out vec4 oColour;
void main() {
    const float z = depthAt(uDepth, vCoord);
    if (!isSurface(z)) {
        oColour = vec4(0.0);
        return;
    }
    const ivec2 size = textureSize(uDepth, 0);
    const ivec2 texel = clamp(ivec2(floor(vCoord * vec2(size))), ivec2(0), size - 1);
    const vec3 p = viewPosition((vec2(texel) + 0.5) / vec2(size), z);
    const vec3 n = normalize(texelFetch(uNormals, texel, 0).xyz * 2.0 - 1.0);
    const vec3 t = normalize(cross(abs(n.y) < 0.99 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0), n));
    const vec3 b = cross(n, t);
    const float r = z * min(word(156) * abs(word(134)), abs(word(160)));
    const float inverseFallOff = word(158);
    const float decay = word(157);
    const float inverseCount = word(159);
    const int count = inverseCount > 0.0 ? int(1.0 / inverseCount + 0.5) : 0;
#ifdef GATHER
    vec3 light = vec3(0.0);
#else
    float sum = 0.0;
#endif
    for (int i = 0; i < count && i < 32; ++i) {
        const vec4 k = uWords[i];
        const vec3 s = p + (k.x * t + k.y * n + k.z * b) * (r * float(i + 1) * inverseCount);
        if (s.z >= 0.0) continue;
        const vec2 uv = mapCoord(s);
        if (any(lessThan(uv, vec2(0.0))) || any(greaterThan(uv, vec2(1.0)))) continue;
        const float seen = depthAt(uDepth, uv);
        if (!isSurface(seen)) continue;
#ifdef GATHER
        const vec3 q = viewPosition(uv, seen);
        const float l = length(q - p);
        if (l <= r / 64.0) continue;
        const vec3 w = (q - p) / l;
        const vec3 m = normalize(fetchAt(uBounceNormals, uv).xyz * 2.0 - 1.0);
        const float reach = 1.0 / (1.0 + pow(l * inverseFallOff / max(r, 1e-6), decay));
        light += fetchAt(uLit, uv).rgb * (max(dot(n, w), 0.0) * max(-dot(m, w), 0.0) * reach);
#else
        const float d = -s.z - seen;
        if (d <= r / 64.0) continue;
#ifdef BACK_FACE
        const float back = depthAt(uBackFace, uv);
        if (isSurface(back) && back < -s.z) continue;
#endif
        sum += 1.0 / (1.0 + pow(d * inverseFallOff / max(r, 1e-6), decay));
#endif
    }
#ifdef GATHER
    oColour = vec4(clamp(light * inverseCount, 0.0, 1.0), 1.0);
#else
    oColour = vec4(clamp(sum * inverseCount, 0.0, 1.0));
#endif
}
