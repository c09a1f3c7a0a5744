// Shared by the swaying models' vertex works: the move of a world point p
// by the scene's winds (block 545, bound at SWING_WIND_BINDING), the swing
// vectors of its primitive (block 595, or 596 with TWO, at
// SWING_VECTOR_BINDING) and the weights of its swing vertex:
//   s_i    = sin(phase_i + frequency_i (p.x + p.z) + phi)
//   offset = sum over the winds i of  w V0 * W_i + u s_i |W_i| V1
// where W_i is wind i's vector at p, V0 and V1 the primitive's first and
// second swing vectors, `*` the product by components, and the swing
// vertex gives w in x and phi in y; u is w, or z in the extended formats
// (12 and 13: EXTENDED for the first swing stream, EXTENDED2 for the
// second, as each source's data says). With TWO a second swing vertex adds
// the same terms with block 596's last two rows. A weight of 0 leaves the
// vertex where the plain model draws it; without winds (the counts of row
// 0 at 0) nothing moves.
// The wind vectors are the grass winds' values: a directional wind's is
// its amplification a times its direction; a point wind's, with d = p - c
// (c its centre), r = |d| and R its radius, d / r times
//   k = clamp(1 - r / R, 0, 1) a (sin(r frequency + phase) + 1)
// (none within 2^-23 of the centre); a line wind's the same from the
// nearest point of its segment from the tail t along e, at m =
// clamp((p - t).e / e.e, 0, 1), with R = the tail's radius + m (the head's
// - the tail's), and d k when r is within 2^-23.
// Block 545: row 0 the counts (directional, directional + point, all; the
// point winds before the line winds), row 1 + i the wind's amplification,
// frequency and phase, row 9 + i its direction, or its centre (the line's
// tail) and radius (the tail's), row 17 + i the line's segment and its
// head's radius less its tail's.
layout(std140, binding = SWING_WIND_BINDING) uniform WindBlock {
    vec4 uWinds[25];
};
layout(std140, binding = SWING_VECTOR_BINDING) uniform SwingBlock {
#ifdef TWO
    vec4 uSwing[4];
#else
    vec4 uSwing[2];
#endif
};

vec3 localWind(int i, vec3 p, bool line) {
    const vec4 wind = uWinds[1 + i];
    const vec4 base = uWinds[9 + i];
    vec3 d = p - base.xyz;
    float radius = base.w;
    if (line) {
        const vec4 extent = uWinds[17 + i];
        const float length2 = dot(extent.xyz, extent.xyz);
        const float m = length2 > 0.0 ? clamp(dot(d, extent.xyz) / length2, 0.0, 1.0) : 0.0;
        d -= extent.xyz * m;
        radius += extent.w * m;
    }
    const float r = length(d);
    const float fall = radius > 0.0 ? clamp(1.0 - r / radius, 0.0, 1.0) : 0.0;
    const float k = fall * wind.x * (sin(r * wind.y + wind.z) + 1.0);
    if (r < 1.1920929e-7) return line ? d * k : vec3(0.0);
    return d * (k / r);
}

vec3 swayOf(vec3 p, vec4 weights, bool extended, vec3 v0, vec3 v1) {
    const float u = extended ? weights.z : weights.x;
    const int directional = min(int(uWinds[0].x), 8);
    const int points = min(int(uWinds[0].y), 8);
    const int count = min(int(uWinds[0].z), 8);
    vec3 offset = vec3(0.0);
    for (int i = 0; i < count; ++i) {
        const vec4 wind = uWinds[1 + i];
        const vec3 w = i < directional ? wind.x * uWinds[9 + i].xyz : localWind(i, p, i >= points);
        const float amount = i < directional ? wind.x : length(w);
        const float s = sin(wind.z + wind.y * (p.x + p.z) + weights.y);
        offset += weights.x * v0 * w + u * s * amount * v1;
    }
    return offset;
}

// The world point p moved by its swing vertex (and, with TWO, the second).
vec3 swayed(vec3 p, vec4 swing, vec4 afterSwing) {
#ifdef EXTENDED
    vec3 moved = p + swayOf(p, swing, true, uSwing[0].xyz, uSwing[1].xyz);
#else
    vec3 moved = p + swayOf(p, swing, false, uSwing[0].xyz, uSwing[1].xyz);
#endif
#if defined(TWO) && defined(EXTENDED2)
    moved += swayOf(p, afterSwing, true, uSwing[2].xyz, uSwing[3].xyz);
#elif defined(TWO)
    moved += swayOf(p, afterSwing, false, uSwing[2].xyz, uSwing[3].xyz);
#endif
    return moved;
}
