// The shadow-map filters the light pass and the receivers share (included
// by the package builder): the share of a map's taps around uv whose depth
// is at least the receiver's, the taps held inside the texels low-high (a
// cascade's tile, or the whole map). The kinds average the compares of one
// tap (type 0), of the 2 x 2 texels around the point weighted bilinearly
// (PCF2, type 1), of the 3 x 3 texels around it (PCF3, type 2) or, the
// point atlas's fourth kind (PCF4), the 3 x 3 bilinear compares: 4 x 4
// texels weighted by their overlap with a three-texel square. A variance
// map (the depth and its square, read bilinearly from level 0) gives the
// one-sided bound: 1 when d_receiver <= mean, else p^power with
// p = var / (var + (d_receiver - mean)^2), var = max(E[d^2] - mean^2, epsilon).
const int kShadowFilterTap = 0;
const int kShadowFilterPcf2 = 1;
const int kShadowFilterPcf3 = 2;
const int kShadowFilterVariance = 3;
const int kShadowFilterPcf4 = 4;

float shadowFilterCompare(sampler2D map, float receiver, ivec2 texel, ivec2 low, ivec2 high) {
    return receiver <= texelFetch(map, clamp(texel, low, high), 0).r ? 1.0 : 0.0;
}

float shadowFilterShare(sampler2D map, int kind, float receiver, vec2 uv, ivec2 low, ivec2 high, float epsilon,
                        float power) {
    const vec2 size = vec2(textureSize(map, 0));
    const vec2 at = uv * size - 0.5;
    const ivec2 base = ivec2(floor(at));
    const vec2 f = at - floor(at);
    if (kind == kShadowFilterVariance) {
        vec2 moments = vec2(0.0);
        for (int j = 0; j < 2; ++j) {
            for (int i = 0; i < 2; ++i) {
                const float w = (i == 0 ? 1.0 - f.x : f.x) * (j == 0 ? 1.0 - f.y : f.y);
                moments += w * texelFetch(map, clamp(base + ivec2(i, j), low, high), 0).rg;
            }
        }
        if (receiver <= moments.x) return 1.0;
        const float variance = max(moments.y - moments.x * moments.x, epsilon);
        const float d = receiver - moments.x;
        return pow(variance / (variance + d * d), power);
    }
    float visible = 0.0;
    if (kind == kShadowFilterPcf2) {
        for (int j = 0; j < 2; ++j) {
            for (int i = 0; i < 2; ++i) {
                const float w = (i == 0 ? 1.0 - f.x : f.x) * (j == 0 ? 1.0 - f.y : f.y);
                visible += w * shadowFilterCompare(map, receiver, base + ivec2(i, j), low, high);
            }
        }
        return visible;
    }
    if (kind == kShadowFilterPcf4) {
        // Texel k of -1..2 overlaps the square [-1 + f, 2 + f) by these widths.
        const vec4 wx = vec4(1.0 - f.x, 1.0, 1.0, f.x) / 3.0;
        const vec4 wy = vec4(1.0 - f.y, 1.0, 1.0, f.y) / 3.0;
        for (int j = 0; j < 4; ++j) {
            for (int i = 0; i < 4; ++i) {
                visible += wx[i] * wy[j] * shadowFilterCompare(map, receiver, base + ivec2(i - 1, j - 1), low, high);
            }
        }
        return visible;
    }
    const ivec2 centre = ivec2(uv * size);
    if (kind == kShadowFilterPcf3) {
        for (int j = -1; j <= 1; ++j) {
            for (int i = -1; i <= 1; ++i) {
                visible += shadowFilterCompare(map, receiver, centre + ivec2(i, j), low, high) / 9.0;
            }
        }
        return visible;
    }
    return shadowFilterCompare(map, receiver, centre, low, high);
}
