#version 450
// The screen-space shadow term (technique 2937): the water grid under the
// scene camera, each pixel the blurred light-space term of the water's
// shadow pass (slot 937) where the applied directional shadow's texture
// matrix (block 1551, rows 3-6, 7-10 and 11-14 for cascades 0-2) puts its
// point p:
//   h = M_j p, term = T(h.xy / h.w) with h.xy / h.w inside cascade j's
//   band (below), else 0
// With one map (switch 1721 at 2475) j = 0. With CASCADES (2474, and 2476
// for the kinds that describe their cascades alike) the view depth picks j
// as the scene's receivers do: the first cascade whose end (block row 2)
// lies beyond it, at most n - 1 for the n cascades of block 755 (word 4 is
// 1 / n, as the shadow pass left it); past the far end (row 2 z) the term
// is 0. The matrix puts cascade j's v into its band j / n to (j + 1) / n
// (with one map, the whole of [0, 1)); with n >= 2 the shadow pass stacked
// the cascades' terms 256 rows apart in a map of three such slices, so the
// term is read at v n / 3.
// The term goes to every channel: 1 in shadow, 0 lit.
//! resource CB377 cbuffer 0
//! resource CB1551 cbuffer 1
//! resource CB755 cbuffer 2
//! resource Param937 texture 0
//! resource SamplerGui392 sampler 0
//! pair 0 0 0
//! output SV_Target 0
layout(std140, row_major, binding = 14) uniform ViewBlock {
    mat4 uViewProjection;
    vec4 uPosition;
    vec4 uDirection;
    vec4 uDepthScale;
    mat4 uView;
};
layout(std140, binding = 15) uniform ShadowBlock { vec4 uShadow[24]; };
layout(std140, binding = 16) uniform CascadeBlock { vec4 uFog; vec4 uCascade; };
layout(binding = 16) uniform sampler2D uTerm;
layout(location = 0) in vec3 vWorld;
layout(location = 1) in vec3 vNormal;
layout(location = 2) in vec4 vClip;
layout(location = 3) in vec2 vCoord;
layout(location = 4) in float vLift;
layout(location = 0) out vec4 oColour;

int termCascade(const int count) {
#ifdef CASCADES
    const float depth = -(vec4(vWorld, 1.0) * uView).z;
    if (depth >= uShadow[2].z) return -1;
    const int tile = depth < uShadow[2].x ? 0 : depth < uShadow[2].y ? 1 : 2;
    return min(tile, count - 1);
#else
    return 0 * count;
#endif
}

void main() {
    float term = 0.0;
    const int count = uCascade.x > 0.0 ? clamp(int(1.0 / uCascade.x + 0.5), 1, 3) : 1;
    const int cascade = termCascade(count);
    if (cascade >= 0) {
        const int row = 3 + 4 * cascade;
        // The block's rows as the columns: M * p is the engine's p * rows.
        const vec4 h = mat4(uShadow[row], uShadow[row + 1], uShadow[row + 2], uShadow[row + 3]) * vec4(vWorld, 1.0);
        if (h.w > 0.0) {
            const vec2 at = h.xy / h.w;
            // Only the cascade's own band holds its term.
            const float tiles = count >= 2 ? float(count) : 1.0;
            const vec2 low = vec2(0.0, float(cascade) / tiles), high = vec2(1.0, float(cascade + 1) / tiles);
            if (all(greaterThanEqual(at, low)) && all(lessThan(at, high))) term = texture(uTerm, at * vec2(1.0, tiles / 3.0)).r;
        }
    }
    oColour = vec4(term) + vec4(vNormal + vClip.xyz, vCoord.x + vLift) * 0.0;
}
