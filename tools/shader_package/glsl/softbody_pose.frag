#version 450
// The soft body's target pose (technique 3): where the animation puts the
// vertex of each texel. t0 its skin weights, t1 its rest position (model
// space, xyz), t2 four more joints (eight weights only: each component the
// joint index plus half its weight), t3 its joint indices. Block 3044
// holds the variant (x: 0 rigid, 4 or 8 weights), the matrix count (y)
// and the skin matrices, three rows each (the first three columns of the
// matrix); block 3006 rows 0-2 the inverse base matrix, the same way.
//   rigid:  world = M(0) p
//   skinned: world = sum_i w_i M(j_i) p / sum_i w_i (M(0) p when the
//            weights sum to 0); indices past the count read the last one
//   out 0 (mpTargetPosTexture) = (inverse base . world, 1)
//   out 1 (mpTargetAuxTexture) = (world, 1)
//! resource CBSoftBodyFrame cbuffer 0
//! resource CB3044 cbuffer 1
//! resource Param3040 texture 0
//! resource Param3041 texture 1
//! resource Param3042 texture 2
//! resource Param3043 texture 3
//! pair 0 255 0
//! pair 1 255 1
//! pair 2 255 2
//! pair 3 255 3
//! output SV_Target 0
//! output SV_Target 1
layout(std140, binding = 14) uniform FrameBlock {
    vec4 uFrame[12];
};
layout(std140, binding = 15) uniform SkinBlock {
    vec4 uSkinHeader;  // x: variant, y: matrix count
    vec4 uSkin[768];
};
layout(binding = 16) uniform sampler2D uWeights;
layout(binding = 17) uniform sampler2D uRest;
layout(binding = 18) uniform sampler2D uHighJoints;
layout(binding = 19) uniform sampler2D uJoints;
layout(location = 0) out vec4 oPosition;
layout(location = 1) out vec4 oWorld;
vec3 through(int matrix, vec4 p) {
    const int m = clamp(matrix, 0, max(int(uSkinHeader.y) - 1, 0)) * 3;
    return vec3(dot(uSkin[m], p), dot(uSkin[m + 1], p), dot(uSkin[m + 2], p));
}
void main() {
    const ivec2 texel = ivec2(gl_FragCoord.xy);
    const vec4 rest = vec4(texelFetch(uRest, texel, 0).xyz, 1.0);
    vec3 world = through(0, rest);
    if (uSkinHeader.x > 0.5) {
        const vec4 weights = texelFetch(uWeights, texel, 0);
        const vec4 joints = texelFetch(uJoints, texel, 0);
        vec3 sum = vec3(0.0);
        float total = 0.0;
        for (int i = 0; i < 4; ++i) {
            sum += through(int(joints[i] + 0.5), rest) * weights[i];
            total += weights[i];
        }
        if (uSkinHeader.x > 4.5) {
            const vec4 high = texelFetch(uHighJoints, texel, 0);
            for (int i = 0; i < 4; ++i) {
                const float joint = floor(high[i]);
                const float weight = (high[i] - joint) * 2.0;
                sum += through(int(joint), rest) * weight;
                total += weight;
            }
        }
        if (total > 0.0) world = sum / total;
    }
    const vec4 w = vec4(world, 1.0);
    oPosition = vec4(dot(uFrame[0], w), dot(uFrame[1], w), dot(uFrame[2], w), 1.0);
    oWorld = w;
}
