#version 450
// A rigid model vertex swayed by the scene's winds (slot 1628 bound to
// 1629). The vertex is placed in the world as model.vert places it (with
// WORLD through block 381), then moved along the winds of block 545 by the
// swing vectors of its primitive and the weight of its swing vertex:
//   s_i    = sin(phase_i + frequency_i (p.x + p.z) + phi)
//   offset = sum over the directional winds i of
//            amplification_i (w V0 * d_i + u s_i V1)
//   p'     = p + offset
// where p is the world position, d_i the wind's direction, V0 and V1 the
// primitive's first and second swing vectors (block 595, or its first two
// rows with TWO), `*` the product by components, and the swing vertex (the
// second stream, location 4) gives w in x and phi in y; u is w, or z with
// EXTENDED (formats 12 and 13). With TWO a second swing vertex (location 5)
// adds the same term with block 596's last two rows. A weight of 0 leaves
// the vertex where the plain model draws it; without winds nothing moves.
// Block 545: row 0 the wind counts (directional first), row 1 + i the
// wind's amplification, frequency and phase, row 9 + i its direction.
//! resource CB377 cbuffer 0
//! if WORLD resource CB381 cbuffer 1
//! resource CB545 cbuffer 2
//! if !TWO resource CB595 cbuffer 3
//! if TWO resource CB596 cbuffer 3
//! input 0 0x7
//! input 1 0xF
//! input 2 0xF
//! input 3 0x3
//! input 4 0xF
//! if TWO input 5 0xF
layout(std140, row_major, binding = 0) uniform ViewBlock {
    mat4 uViewProjection;
    vec4 uPosition;
    vec4 uDirection;
};
#ifdef WORLD
layout(std140, binding = 1) uniform WorldBlock {
    vec4 uWorld[4];
};
#endif
layout(std140, binding = 2) uniform WindBlock {
    vec4 uWinds[25];
};
layout(std140, binding = 3) uniform SwingBlock {
#ifdef TWO
    vec4 uSwing[4];
#else
    vec4 uSwing[2];
#endif
};
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aNormal;
layout(location = 2) in vec4 aTangent;
layout(location = 3) in vec2 aCoord;
layout(location = 4) in vec4 aSwing;
#ifdef TWO
layout(location = 5) in vec4 aAfterSwing;
#endif
layout(location = 0) out vec3 vNormal;
layout(location = 1) out vec2 vCoord;
layout(location = 3) out vec4 vClip;
out gl_PerVertex { vec4 gl_Position; };

vec3 sway(vec3 p, vec4 weights, vec3 v0, vec3 v1) {
#ifdef EXTENDED
    const float u = weights.z;
#else
    const float u = weights.x;
#endif
    vec3 offset = vec3(0.0);
    const int count = min(int(uWinds[0].x), 8);
    for (int i = 0; i < count; ++i) {
        const vec4 wind = uWinds[1 + i];
        const float s = sin(wind.z + wind.y * (p.x + p.z) + weights.y);
        offset += wind.x * (weights.x * v0 * uWinds[9 + i].xyz + u * s * v1);
    }
    return offset;
}

void main() {
    vec3 position = aPosition;
    vec3 normal = aNormal.xyz;
#ifdef WORLD
    const vec4 p = vec4(aPosition, 1.0);
    position = vec3(dot(uWorld[0], p), dot(uWorld[1], p), dot(uWorld[2], p));
    normal = vec3(dot(uWorld[0].xyz, normal), dot(uWorld[1].xyz, normal), dot(uWorld[2].xyz, normal));
#endif
    vec3 moved = position + sway(position, aSwing, uSwing[0].xyz, uSwing[1].xyz);
#ifdef TWO
    moved += sway(position, aAfterSwing, uSwing[2].xyz, uSwing[3].xyz);
#endif
    gl_Position = vec4(moved, 1.0) * uViewProjection;
    vClip = gl_Position;
    vNormal = normal + aTangent.xyz * 0.0;
    vCoord = aCoord;
}
