#version 450
// The tile maximum (shader 2943): one group per 20 x 20 tile of the
// velocity map (slot 870) writes the tile's velocity of the largest length,
// decoded to texture coordinates, into the tile texture (slot 1053).
//! resource Param870 texture 0
//! resource SamplerGui392 sampler 0
//! resource Param1053 buffer 0
//! pair 0 0 0
#include "filter_motion_common.glsl"
layout(local_size_x = 1, local_size_y = 1, local_size_z = 1) in;
// The compute stage samples through the vertex stage's units (0-15).
layout(binding = 0) uniform sampler2D uVelocity;
layout(binding = 0, rg16f) uniform writeonly image2D uTiles;
void main() {
    const ivec2 size = textureSize(uVelocity, 0);
    const ivec2 tile = ivec2(gl_WorkGroupID.xy);
    vec2 best = vec2(0.0);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            const ivec2 texel = tile * 20 + ivec2(x, y);
            if (texel.x >= size.x || texel.y >= size.y) continue;
            const vec2 v = decodeVelocity(texelFetch(uVelocity, texel, 0));
            if (dot(v, v) > dot(best, best)) best = v;
        }
    }
    imageStore(uTiles, tile, vec4(best, 0.0, 0.0));
}
