#version 450
// The GPU skin update's normal pass: a face normal, added into the work
// texture (the pass blends additively; the cleared alpha stays 1).
//! output SV_Target 0
layout(location = 0) in vec3 vNormal;
layout(location = 0) out vec4 oNormal;
void main() { oNormal = vec4(vNormal, 0.0); }
