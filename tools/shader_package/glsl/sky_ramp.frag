#version 450
// The starry-sky ramp (pass 9), 128 x 1: the four colour keys of block 3104
// across u, the first at 0, the second at the first parameter (key 3's w),
// the third at the second parameter (row 4 x), the fourth at 1.
//! resource CB3104 cbuffer 0
//! output SV_Target 0
layout(std140, binding = 14) uniform RampBlock {
    vec4 uKeys[4];
    vec4 uParam;
};
layout(location = 0) in vec2 vCoord;
layout(location = 0) out vec4 oColour;
void main() {
    const float a = clamp(uKeys[3].w, 0.01, 0.98), b = clamp(uParam.x, a + 0.01, 0.99), u = vCoord.x;
    vec3 c;
    if (u < a) c = mix(uKeys[0].xyz, uKeys[1].xyz, u / a);
    else if (u < b) c = mix(uKeys[1].xyz, uKeys[2].xyz, (u - a) / (b - a));
    else c = mix(uKeys[2].xyz, uKeys[3].xyz, (u - b) / (1.0 - b));
    oColour = vec4(c, 1.0);
}
