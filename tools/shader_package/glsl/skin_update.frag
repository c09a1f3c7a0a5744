#version 450
// The GPU skin update's position pass: the skinned position into target 0
// (the position texture) and the skinned tangent into target 1 (the second
// position-pass texture).
//! output SV_Target 0
//! output SV_Target 1
layout(location = 0) in vec3 gPosition;
layout(location = 1) in vec3 gTangent;
layout(location = 0) out vec4 oPosition;
layout(location = 1) out vec4 oTangent;
void main() {
    oPosition = vec4(gPosition, 1.0);
    oTangent = vec4(gTangent, 0.0);
}
