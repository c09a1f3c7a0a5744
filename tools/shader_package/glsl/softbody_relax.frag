#version 450
// The soft body's relaxation of one constraint group (technique 15). t0
// the group's constraint texture (x, y: the texel offset of the neighbour,
// z: the rest length L, w: the constraint's weight), t1 the current
// positions (w: the vertex's mobility, 0 pinned), t3 the target pose;
// block 3003 row 0 (alpha a, weight offset o, scale s). For the texel's
// position x (mobility m) and its neighbour's y (mobility n):
//   pinned (m <= 0): out = (target, m)
//   k = clamp(w + o, 0, 1); no correction when k is 0, the neighbour lies
//   outside the texture or at the texel itself, or m + n is 0
//   d = y - x, l = |d| (no correction when l is 0)
//   out = (x + d (l - L) / l x m / (m + n) x a k s, m)
// Only the texel itself moves: the group holding the pair's other end
// moves the neighbour.
//! resource CBSoftBodyRelax cbuffer 0
//! resource Param3040 texture 0
//! resource Param3041 texture 1
//! resource Param3043 texture 3
//! pair 0 255 0
//! pair 1 255 1
//! pair 3 255 3
//! output SV_Target 0
layout(std140, binding = 14) uniform RelaxBlock {
    vec4 uRelax;  // alpha, weight offset, scale
};
layout(binding = 16) uniform sampler2D uConstraint;
layout(binding = 17) uniform sampler2D uCurrent;
layout(binding = 19) uniform sampler2D uTarget;
layout(location = 0) out vec4 oPosition;
void main() {
    const ivec2 texel = ivec2(gl_FragCoord.xy);
    const vec4 x = texelFetch(uCurrent, texel, 0);
    oPosition = x;
    if (!(x.w > 0.0)) {
        oPosition = vec4(texelFetch(uTarget, texel, 0).xyz, x.w);
        return;
    }
    const vec4 constraint = texelFetch(uConstraint, texel, 0);
    const float k = clamp(constraint.w + uRelax.y, 0.0, 1.0);
    const ivec2 offset = ivec2(round(constraint.xy));
    const ivec2 other = texel + offset;
    const ivec2 size = textureSize(uCurrent, 0);
    if (!(k > 0.0) || offset == ivec2(0) || any(lessThan(other, ivec2(0))) || any(greaterThanEqual(other, size))) return;
    const vec4 y = texelFetch(uCurrent, other, 0);
    const float total = x.w + max(y.w, 0.0);
    const vec3 d = y.xyz - x.xyz;
    const float l = length(d);
    if (!(l > 0.0) || !(total > 0.0)) return;
    oPosition = vec4(x.xyz + d * ((l - constraint.z) / l * (x.w / total) * uRelax.x * k * uRelax.z), x.w);
}
