#version 450
// The least G-buffer fill: the unit normal encoded n / 2 + 1 / 2 in rgb.
//! output SV_Target 0
layout(location = 0) in vec3 vNormal;
layout(location = 0) out vec4 oNormal;
void main() { oNormal = vec4(normalize(vNormal) * 0.5 + 0.5, 1.0); }
