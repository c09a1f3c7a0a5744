#version 450
// The soft body's ring initialisation (technique 11): every ring texture
// starts at the fresh target pose. t0 the target positions, t1 the weight
// map's initial texture, whose w the positions carry on:
//   out = (target.xyz, init.w)
//! resource Param3040 texture 0
//! resource Param3041 texture 1
//! pair 0 255 0
//! pair 1 255 1
//! output SV_Target 0
layout(binding = 16) uniform sampler2D uTarget;
layout(binding = 17) uniform sampler2D uInit;
layout(location = 0) out vec4 oPosition;
void main() {
    const ivec2 texel = ivec2(gl_FragCoord.xy);
    oPosition = vec4(texelFetch(uTarget, texel, 0).xyz, texelFetch(uInit, texel, 0).w);
}
