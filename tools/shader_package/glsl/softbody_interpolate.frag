#version 450
// The soft body's display positions on a draw without a step (technique
// 5): the current positions carried on along their last step for the
// frames since it. t0 the current, t1 the previous positions, t2 the
// target pose; block 3000 row 0 (time step squared, damping d, scale s,
// this frame's seconds), block 3008 row 0 (x: frames since the step e,
// y: twice the target's radius R).
//   p = cur + (cur - prev) x clamp(e, 0, 1) x d x s
//   out = (p, cur.w), or (target, cur.w) when |p - target| > R > 0
//! resource CBSoftBodyParam cbuffer 0
//! resource CBSoftBodyTime cbuffer 1
//! resource Param3040 texture 0
//! resource Param3041 texture 1
//! resource Param3042 texture 2
//! pair 0 255 0
//! pair 1 255 1
//! pair 2 255 2
//! output SV_Target 0
layout(std140, binding = 14) uniform ParamBlock {
    vec4 uStep;  // time step squared, damping, scale, seconds
    vec4 uGravity;
    vec4 uPreviousStep;
};
layout(std140, binding = 15) uniform TimeBlock {
    vec4 uTime;  // frames since the step, twice the target's radius
};
layout(binding = 16) uniform sampler2D uCurrent;
layout(binding = 17) uniform sampler2D uPreviousPositions;
layout(binding = 18) uniform sampler2D uTarget;
layout(location = 0) out vec4 oPosition;
void main() {
    const ivec2 texel = ivec2(gl_FragCoord.xy);
    const vec4 current = texelFetch(uCurrent, texel, 0);
    const vec3 previous = texelFetch(uPreviousPositions, texel, 0).xyz;
    const vec3 target = texelFetch(uTarget, texel, 0).xyz;
    vec3 p = current.xyz + (current.xyz - previous) * (clamp(uTime.x, 0.0, 1.0) * uStep.y * uStep.z);
    if (uTime.y > 0.0 && length(p - target) > uTime.y) p = target;
    oPosition = vec4(p, current.w);
}
