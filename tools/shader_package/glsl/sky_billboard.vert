#version 450
// The sun's or the moon's billboard vertex (pass 13): the body's place,
// spread along block 3103's axes (rows 5 and 6) by half the size factor
// (row 8 x) times its distance from the camera (view block 377), at depth 1.
//! resource CB377 cbuffer 0
//! resource CBSkyBillboard cbuffer 1
//! input 0 0xF
//! input 1 0x1
layout(std140, row_major, binding = 0) uniform ViewBlock {
    mat4 uViewProjection;
    vec4 uPosition;
    vec4 uDirection;
};
layout(std140, row_major, binding = 1) uniform BillboardBlock {
    mat4 uBody;
    vec4 uLight;
    vec4 uAxes[3];
    vec4 uSize;
};
// The layout packs the five floats (position, coordinates) as four and one.
layout(location = 0) in vec4 aPositionU;
layout(location = 1) in float aV;
layout(location = 0) out vec2 vCoord;
out gl_PerVertex { vec4 gl_Position; };
void main() {
    const vec3 aPosition = aPositionU.xyz;
    const vec2 aCoord = vec2(aPositionU.w, aV);
    const float r = uSize.x * length(aPosition - uPosition.xyz);
    const vec3 p = aPosition - uAxes[0].xyz * (aCoord.x * 2.0 - 1.0) * r + uAxes[1].xyz * (1.0 - aCoord.y * 2.0) * r;
    const vec4 clip = vec4(p, 1.0) * uViewProjection;
    gl_Position = vec4(clip.xy, clip.w * 0.99999, clip.w);
    vCoord = aCoord;
}
