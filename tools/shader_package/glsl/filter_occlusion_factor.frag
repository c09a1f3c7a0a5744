#version 450
// The radial blur's occlusion factor (filter work 2118) into a 1 x 1
// texture: how much of the sphere of block 695 (centre, radius) the depth
// (slot 968) leaves visible. Nine points of the disc facing the camera
// (the centre and eight at 0.7 of the radius around it, in the inverse
// view's right and up axes) are projected with the view block's
// view-projection; block 378 row 0 maps their clip x, y to depth-texture
// coordinates, u = (x + row0.x) row0.z, v = (y + row0.y) row0.w. A point
// counts when it lies on the texture, in front of the camera and no deeper
// than the depth stored there; the factor is the counted share.
//! resource CB377 cbuffer 0
//! resource CB695 cbuffer 1
//! resource CB378 cbuffer 2
//! resource Param968 texture 0
//! resource SamplerGui392 sampler 0
//! pair 0 0 0
//! output SV_Target 0
layout(std140, row_major, binding = 14) uniform ViewBlock {
    mat4 uViewProjection;
    vec4 uPosition;
    vec4 uDirection;
    vec4 uDepthScale;
    mat4 uView;
    mat4 uInverseView;
    mat4 uProjection;
    mat4 uInverseProjection;
    mat4 uInverseViewProjection;
};
layout(std140, binding = 15) uniform SphereBlock { vec4 uSphere; };
layout(std140, binding = 16) uniform MappingBlock { vec4 uMapping[3]; };
layout(binding = 16) uniform sampler2D uDepth;
layout(location = 0) in vec2 vCoord;
layout(location = 0) out vec4 oColour;
void main() {
    const vec3 right = uInverseView[0].xyz;
    const vec3 up = uInverseView[1].xyz;
    const vec2 ring[9] = vec2[9](vec2(0.0, 0.0), vec2(1.0, 0.0), vec2(0.7071, 0.7071), vec2(0.0, 1.0),
                                 vec2(-0.7071, 0.7071), vec2(-1.0, 0.0), vec2(-0.7071, -0.7071), vec2(0.0, -1.0),
                                 vec2(0.7071, -0.7071));
    float seen = 0.0;
    for (int i = 0; i < 9; ++i) {
        const float r = i == 0 ? 0.0 : 0.7 * uSphere.w;
        const vec3 p = uSphere.xyz + (right * ring[i].x + up * ring[i].y) * r;
        const vec4 h = vec4(p, 1.0) * uViewProjection;
        if (h.w <= 0.0) continue;
        const vec3 ndc = h.xyz / h.w;
        const vec2 uv = vec2((ndc.x + uMapping[0].x) * uMapping[0].z, (ndc.y + uMapping[0].y) * uMapping[0].w);
        if (uv.x < 0.0 || uv.x > 1.0 || uv.y < 0.0 || uv.y > 1.0) continue;
        if (ndc.z <= texture(uDepth, uv).r) seen += 1.0;
    }
    oColour = vec4(seen / 9.0, 0.0, 0.0, 1.0);
}
