#version 450
// The default material: plain white.
//! output SV_Target 0
layout(location = 0) in vec3 vNormal;
layout(location = 0) out vec4 oColour;
void main() { oColour = vec4(1.0) + vec4(vNormal, 0.0) * 0.0; }
