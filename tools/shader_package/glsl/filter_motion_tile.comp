#version 450
// The tile maximum (shader 2943): one group of 20 threads per 20 x 20 tile
// of the velocity map (slot 870) writes the tile's velocity of the largest length,
// decoded to texture coordinates, into the tile texture (slot 1053).
//! resource Param870 texture 0
//! resource SamplerGui392 sampler 0
//! resource Param1053 buffer 0
//! pair 0 0 0
#include "filter_motion_common.glsl"
layout(local_size_x = 20, local_size_y = 1, local_size_z = 1) in;
// The compute stage samples through the vertex stage's units (0-15).
layout(binding = 0) uniform sampler2D uVelocity;
layout(binding = 0, rg16f) uniform writeonly image2D uTiles;
shared vec2 sColumns[20];
vec2 longer(vec2 a, vec2 b) { return dot(b, b) > dot(a, a) ? b : a; }
void main() {
    // One thread a column of the tile, then the longest of the columns.
    const ivec2 size = textureSize(uVelocity, 0);
    const int column = int(gl_LocalInvocationID.x);
    const ivec2 first = ivec2(gl_WorkGroupID.xy) * 20 + ivec2(column, 0);
    vec2 best = vec2(0.0);
    for (int y = 0; y < 20; ++y) {
        const ivec2 texel = first + ivec2(0, y);
        if (texel.x < size.x && texel.y < size.y) best = longer(best, decodeVelocity(texelFetch(uVelocity, texel, 0)));
    }
    sColumns[column] = best;
    barrier();
    if (column == 0) {
        for (int x = 1; x < 20; ++x) best = longer(best, sColumns[x]);
        imageStore(uTiles, ivec2(gl_WorkGroupID.xy), vec4(best, 0.0, 0.0));
    }
}
