#version 450
// The neighbourhood maximum (work 1807): of the 3 x 3 tiles around this
// one (slot 870, the tile maximum), the velocity of the largest length.
//! resource Param870 texture 0
//! resource SamplerGui392 sampler 0
//! pair 0 0 0
//! output SV_Target 0
layout(binding = 16) uniform sampler2D uTiles;
layout(location = 0) in vec2 vCoord;
layout(location = 0) out vec4 oColour;
void main() {
    const ivec2 size = textureSize(uTiles, 0);
    const ivec2 tile = clamp(ivec2(floor(vCoord * vec2(size))), ivec2(0), size - 1);
    vec2 best = vec2(0.0);
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x) {
            const vec2 v = texelFetch(uTiles, clamp(tile + ivec2(x, y), ivec2(0), size - 1), 0).rg;
            if (dot(v, v) > dot(best, best)) best = v;
        }
    }
    oColour = vec4(best, 0.0, 1.0);
}
