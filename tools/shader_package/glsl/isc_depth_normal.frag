#version 450
// The image-space collision texel of a drawn surface (the soft-body
// shader's techniques 0 and 1, see isc_model.vert): x, y, z the unit
// normal in the camera's frame, w the height along the depth axis. A back
// face (technique 1 draws only those) turns its normal towards the eye, the
// side from which a soft body meets it. Texels that nothing covers keep the
// clear value (0, 1, 0, 0): up, and the height of the box's +z face.
//! output SV_Target 0
layout(location = 0) in vec3 vNormal;
layout(location = 1) in float vHeight;
layout(location = 0) out vec4 oTexel;
void main() {
    const float length2 = dot(vNormal, vNormal);
    vec3 normal = length2 > 0.0 ? vNormal * inversesqrt(length2) : vec3(0.0, 1.0, 0.0);
    if (!gl_FrontFacing) normal = -normal;
    oTexel = vec4(normal, vHeight);
}
