// Shared by the soft-body primitives' vertex works: block 602 (the base
// matrix as three transposed rows, then the position textures' width and
// row count) and the vertex's texel in the second stream (column and row:
// location 6, 8 after the 44-byte format, 4 after the rigid one).
layout(std140, binding = 1) uniform SoftBodyBase {
    vec4 uBase[3];
    vec4 uSize;  // y: width in texels, z: rows
};
#if defined(WEIGHTS8)
layout(location = 8) in vec2 aTexel;
#elif defined(RIGID)
layout(location = 4) in vec2 aTexel;
#else
layout(location = 6) in vec2 aTexel;
#endif
// The world position of the simulated point at the vertex's texel. A texel
// past the simulated rows reads the last one, never undefined memory.
vec3 softWorld(sampler2D positions) {
    const ivec2 last = max(ivec2(uSize.yz) - 1, ivec2(0));
    const ivec2 texel = clamp(ivec2(aTexel), ivec2(0), min(last, textureSize(positions, 0) - 1));
    const vec4 local = vec4(texelFetch(positions, texel, 0).xyz, 1.0);
    return vec3(dot(uBase[0], local), dot(uBase[1], local), dot(uBase[2], local));
}
