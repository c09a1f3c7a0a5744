#version 450
// The soft body's integration (technique 21): the next positions from the
// previous and current ones (base-joint space). t0 previous, t1 current,
// t2 the weight map's force texture (w: the vertex's mobility m, 0 pinned;
// z: its sound number); block 3000 (x: time step squared h2, row 1 the
// world gravity g), block 3006 (rows 0-2 the inverse base B', 6-8 the
// inverse motion M', 9-11 the base B: three rows, first three columns),
// block 3001 the winds and rays, block 3002 the point winds.
//   c = M' cur, q = M' prev, x = B c (world)
//   a = g + D P S + sum of point winds (when detailed) + the two rays
//     D, P the wind direction and power; S the largest wind switch;
//     a point wind (centre o, radius r > 0, power k) at distance
//     d = |x - o| < r adds (x - o) / d x k x (1 - d / r);
//     a ray (start s, unit direction u, radius r > 0, power k > 0,
//     attenuator t) at along = (x - s) . u > 0 and distance e from its
//     line below r adds u x k x (1 - e / r) / (1 + t x along)
//   next = c + ((c - q) + (a B') h2) m, with a B' the world force turned
//          into base-joint space
//   out 0 = (next, cur.w)
//   out 1 (the sound trace) = (|next - c| / sqrt(h2), sound number, 0, 0),
//          the speed 0 without a time step
//! resource CBSoftBodyParam cbuffer 0
//! resource CBSoftBodyFrame cbuffer 1
//! resource CBSoftBodyForce cbuffer 2
//! resource CBSoftBodyPointWind cbuffer 3
//! resource Param3040 texture 0
//! resource Param3041 texture 1
//! resource Param3042 texture 2
//! pair 0 255 0
//! pair 1 255 1
//! pair 2 255 2
//! output SV_Target 0
//! output SV_Target 1
layout(std140, binding = 14) uniform ParamBlock {
    vec4 uStep;  // x: time step squared
    vec4 uGravity;
    vec4 uPreviousStep;
};
layout(std140, binding = 15) uniform FrameBlock {
    vec4 uFrame[12];
};
layout(std140, binding = 16) uniform ForceBlock {
    vec4 uForce[7];
};
layout(std140, binding = 17) uniform PointWindBlock {
    vec4 uPointWind[16];
};
layout(binding = 16) uniform sampler2D uPreviousPositions;
layout(binding = 17) uniform sampler2D uCurrent;
layout(binding = 18) uniform sampler2D uForces;
layout(location = 0) out vec4 oPosition;
layout(location = 1) out vec4 oTrace;
vec3 rows(int first, vec4 p) { return vec3(dot(uFrame[first], p), dot(uFrame[first + 1], p), dot(uFrame[first + 2], p)); }
vec3 ray(int first, vec3 x) {
    const vec3 u = normalize(uForce[first].xyz);
    const float radius = uForce[first].w;
    const float power = uForce[first + 1].w;
    const float along = dot(x - uForce[first + 1].xyz, u);
    if (!(radius > 0.0) || !(power > 0.0) || !(along > 0.0)) return vec3(0.0);
    const float e = length(x - uForce[first + 1].xyz - u * along);
    if (e >= radius) return vec3(0.0);
    const float attenuator = first == 2 ? uForce[6].x : uForce[6].y;
    return u * (power * (1.0 - e / radius) / (1.0 + attenuator * along));
}
void main() {
    const ivec2 texel = ivec2(gl_FragCoord.xy);
    const vec4 current = texelFetch(uCurrent, texel, 0);
    const vec4 force = texelFetch(uForces, texel, 0);
    const vec3 c = rows(6, vec4(current.xyz, 1.0));
    const vec3 q = rows(6, vec4(texelFetch(uPreviousPositions, texel, 0).xyz, 1.0));
    const vec3 x = rows(9, vec4(c, 1.0));
    const float windSwitch = max(uForce[0].w, max(uForce[1].z, uForce[1].w));
    vec3 a = uGravity.xyz + uForce[0].xyz * (uForce[1].y * windSwitch);
    if (uForce[1].z > 0.0) {
        for (int i = 0; i < 8; ++i) {
            const float radius = uPointWind[i].w;
            const vec3 d = x - uPointWind[i].xyz;
            const float r = length(d);
            if (radius > 0.0 && r > 0.0 && r < radius) a += d / r * (uPointWind[8 + i].x * (1.0 - r / radius));
        }
    }
    a += ray(2, x) + ray(4, x);
    const vec3 local = vec3(dot(uFrame[0].xyz, a), dot(uFrame[1].xyz, a), dot(uFrame[2].xyz, a));
    const vec3 next = c + ((c - q) + local * uStep.x) * force.w;
    oPosition = vec4(next, current.w);
    const float speed = uStep.x > 0.0 ? length(next - c) / sqrt(uStep.x) : 0.0;
    oTrace = vec4(speed, force.z, 0.0, 0.0);
}
