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
// The wind vectors: a directional wind's is its amplification a times its
// direction; the local winds' as scene_wind_common.glsl says.
#define SCENE_WIND_BINDING SWING_WIND_BINDING
#include "scene_wind_common.glsl"
layout(std140, binding = SWING_VECTOR_BINDING) uniform SwingBlock {
#ifdef TWO
    vec4 uSwing[4];
#else
    vec4 uSwing[2];
#endif
};

vec3 swayOf(vec3 p, vec4 weights, bool extended, vec3 v0, vec3 v1) {
    const float u = extended ? weights.z : weights.x;
    const int directional = directionalWinds();
    const int points = directionalAndPointWinds();
    const int count = sceneWinds();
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
