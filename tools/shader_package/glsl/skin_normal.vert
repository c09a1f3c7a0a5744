#version 450
// The GPU skin update's normal pass: one point of extra vertex buffer A a
// triangle, its three corners' texels in winding order. The triangle's face
// normal (the cross product, so larger faces weigh more) is computed from
// the skinned positions of the position texture (slot 858) and written at
// the texel of one corner: the first with slot 2846 at its default, the
// second with 2847, the third with 2848. The three draws, added into the
// cleared work texture, give every vertex the sum of its faces' normals.
//! resource Param858 texture 0
//! pair 0 255 0
//! input 0 0xF uint
//! input 1 0x3 uint
layout(binding = 0) uniform sampler2D uPositions;
layout(location = 0) in uvec4 aCorners;  // texels of corners 0 and 1
layout(location = 1) in uvec2 aLast;     // texel of corner 2
layout(location = 0) out vec3 vNormal;
out gl_PerVertex { vec4 gl_Position; };
void main() {
    // Texels past the textures read their last one.
    const ivec2 last = textureSize(uPositions, 0) - 1;
    const ivec2 texels[3] = ivec2[3](min(ivec2(aCorners.xy), last), min(ivec2(aCorners.zw), last), min(ivec2(aLast), last));
    const vec3 p0 = texelFetch(uPositions, texels[0], 0).xyz;
    const vec3 p1 = texelFetch(uPositions, texels[1], 0).xyz;
    const vec3 p2 = texelFetch(uPositions, texels[2], 0).xyz;
#if defined(CORNER2)
    const ivec2 target = texels[2];
#elif defined(CORNER1)
    const ivec2 target = texels[1];
#else
    const ivec2 target = texels[0];
#endif
    const vec2 centre = (vec2(target) + 0.5) / vec2(last + 1);
    gl_Position = vec4(centre.x * 2.0 - 1.0, 1.0 - centre.y * 2.0, 0.0, 1.0);
    vNormal = cross(p1 - p0, p2 - p0);
}
