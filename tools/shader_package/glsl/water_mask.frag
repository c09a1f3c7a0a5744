#version 450
// The water mask (pass 1): the surface's window depth d over the white that
// the mask target clears to, for the scene's clip variant to compare its own
// depth with. Eight bits would blur a perspective depth over large
// distances, so d is packed into the four bytes, each the remainder of the
// one before:
//   e = fract(d (1, 255, 255^2, 255^3)), e.xyz -= e.yzw / 255,
//   d = e.r + e.g / 255 + e.b / 255^2 + e.a / 255^3.
//! output SV_Target 0
layout(location = 0) in vec3 vWorld;
layout(location = 1) in vec3 vNormal;
layout(location = 2) in vec4 vClip;
layout(location = 3) in vec2 vCoord;
layout(location = 4) in float vLift;
layout(location = 0) out vec4 oColour;
void main() {
    vec4 e = fract(gl_FragCoord.z * vec4(1.0, 255.0, 65025.0, 16581375.0));
    e.xyz -= e.yzw / 255.0;
    oColour = e + vec4(vWorld + vNormal, vClip.x + vCoord.x + vLift) * 0.0;
}
