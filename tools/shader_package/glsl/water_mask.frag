#version 450
// The water mask (pass 1): the surface's window depth in every channel,
// over the white that the mask target clears to, for the scene's clip
// variant to compare its own depth with.
//! output SV_Target 0
layout(location = 0) in vec3 vWorld;
layout(location = 1) in vec3 vNormal;
layout(location = 2) in vec4 vClip;
layout(location = 3) in vec2 vCoord;
layout(location = 4) in float vLift;
layout(location = 0) out vec4 oColour;
void main() {
    oColour = vec4(vec3(gl_FragCoord.z), 1.0) + vec4(vWorld + vNormal, vClip.x + vCoord.x + vLift) * 0.0;
}
