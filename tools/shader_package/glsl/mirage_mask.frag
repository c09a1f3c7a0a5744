#version 450
// The mirage's masks (technique 2986, passes 1 and 2): the window depth d of
// what the pass draws, over the (1, 0, 0, 1) its targets clear to, which
// reads as depth 1. Pass 1 draws the effect's quad at its near distance
// into the section mask, pass 2 the heat model into the heat depth. As in
// the water mask, d is packed into the four bytes, each the remainder of
// the one before:
//   e = fract(d (1, 255, 255^2, 255^3)), e.xyz -= e.yzw / 255,
//   d = e.r + e.g / 255 + e.b / 255^2 + e.a / 255^3.
//! output SV_Target 0
layout(location = 0) out vec4 oMask;
void main() {
    vec4 e = fract(gl_FragCoord.z * vec4(1.0, 255.0, 65025.0, 16581375.0));
    e.xyz -= e.yzw / 255.0;
    oMask = e;
}
