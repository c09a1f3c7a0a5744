#version 450
// A shadow caster's pixel: the distance to the light times 1/range (block
// 2736: position and 1/range, then the direction) plus the caster bias
// (block 2735: bias, 0, alpha threshold); with DIRECTIONAL the light
// camera's depth instead. Depth maps keep the value, variance maps the
// value and its square.
//! resource CB2736 cbuffer 0
//! resource CB2735 cbuffer 1
//! output SV_Target 0
layout(std140, binding = 14) uniform CasterBlock {
    vec4 uLight;      // xyz: light position, w: 1/range
    vec4 uDirection;  // yzw: light direction
};
layout(std140, binding = 15) uniform BiasBlock {
    vec4 uBias;  // x: depth bias, z: alpha threshold
};
layout(location = 0) in vec4 vWorld;
layout(location = 0) out vec4 oDepth;
void main() {
#ifdef DIRECTIONAL
    const float depth = gl_FragCoord.z + uBias.x + (vWorld.w + uLight.x) * 0.0;
#else
    const float depth = length(vWorld.xyz - uLight.xyz) * uLight.w + uBias.x;
#endif
#ifdef VARIANCE
    oDepth = vec4(depth, depth * depth, 0.0, 1.0);
#else
    oDepth = vec4(depth, 0.0, 0.0, 1.0);
#endif
}
