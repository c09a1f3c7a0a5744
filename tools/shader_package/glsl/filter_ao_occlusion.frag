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
//! resource Param851 texture 0
//! resource Param985 texture 1
//! resource SamplerGui392 sampler 0
//! resource CB733 cbuffer 0
//! pair 0 0 0
//! pair 1 0 1
//! if BACK_FACE resource Param987 texture 2
//! if BACK_FACE pair 2 0 2
//! output SV_Target 0
#include "filter_ao_common.glsl"
layout(binding = 16) uniform sampler2D uDepth;
layout(binding = 17) uniform sampler2D uNormals;
#ifdef BACK_FACE
layout(binding = 18) uniform sampler2D uBackFace;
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
    float sum = 0.0;
    for (int i = 0; i < count && i < 32; ++i) {
        const vec4 k = uWords[i];
        const vec3 s = p + (k.x * t + k.y * n + k.z * b) * (r * float(i + 1) * inverseCount);
        if (s.z >= 0.0) continue;
        const vec2 uv = mapCoord(s);
        if (any(lessThan(uv, vec2(0.0))) || any(greaterThan(uv, vec2(1.0)))) continue;
        const float seen = depthAt(uDepth, uv);
        if (!isSurface(seen)) continue;
        const float d = -s.z - seen;
        if (d <= r / 64.0) continue;
#ifdef BACK_FACE
        const float back = depthAt(uBackFace, uv);
        if (isSurface(back) && back < -s.z) continue;
#endif
        sum += 1.0 / (1.0 + pow(d * inverseFallOff / max(r, 1e-6), decay));
    }
    oColour = vec4(clamp(sum * inverseCount, 0.0, 1.0));
}
