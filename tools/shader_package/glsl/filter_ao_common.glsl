// Shared by the ambient-occlusion passes: block 733 read by word (kernel
// rows 0-31, word 132-133 the view extent at unit depth, 134-135 the view
// extent of one map pixel at unit depth, 156 the radius in map pixels, 157
// the decay, 158 the reciprocal fall-off, 159 the reciprocal sample count,
// 160 the largest radius at unit depth), and the linear depth (view
// distance; -3.4e38 where there is no surface) turned into view positions
// (the camera looks down -z).
layout(std140, binding = 14) uniform OcclusionBlock { vec4 uWords[41]; };
float word(int i) { return uWords[i / 4][i % 4]; }
bool isSurface(float depth) { return depth > -1.0e38; }
vec2 viewExtent() { return abs(vec2(word(132), word(133))); }
// The view position of map coordinate uv (0 to 1 across the map) at view distance z.
vec3 viewPosition(vec2 uv, float z) {
    const vec2 ndc = vec2(uv.x * 2.0 - 1.0, 1.0 - uv.y * 2.0);
    return vec3(ndc * viewExtent() * z, -z);
}
vec2 mapCoord(vec3 p) {
    const vec2 ndc = p.xy / (-p.z) / viewExtent();
    return vec2(ndc.x * 0.5 + 0.5, 0.5 - ndc.y * 0.5);
}
float depthAt(sampler2D map, vec2 uv) {
    const ivec2 size = textureSize(map, 0);
    const ivec2 texel = clamp(ivec2(floor(uv * vec2(size))), ivec2(0), size - 1);
    return texelFetch(map, texel, 0).r;
}
