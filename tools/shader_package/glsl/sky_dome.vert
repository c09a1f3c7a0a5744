#version 450
// The dome grid's vertex (passes 10 and 11): the grid coordinate as a
// direction about the camera (view block 377), at depth 1; the direction
// goes on to the pixel work, which normalises it.
//! resource CB377 cbuffer 0
//! input 0 0x3
layout(std140, row_major, binding = 0) uniform ViewBlock {
    mat4 uViewProjection;
    vec4 uPosition;
    vec4 uDirection;
};
layout(location = 0) in vec2 aGrid;
layout(location = 0) out vec2 vGrid;
layout(location = 1) out vec3 vDirection;
out gl_PerVertex { vec4 gl_Position; };
const float kSkyPi = 3.14159265;
void main() {
    const float a = aGrid.x * kSkyPi, e = aGrid.y * kSkyPi * 0.5;
    const vec3 d = vec3(cos(e) * sin(a), sin(e), cos(e) * cos(a));
    const vec4 clip = vec4(d, 0.0) * uViewProjection;
    gl_Position = vec4(clip.xy, clip.w * 0.99999, clip.w);
    vGrid = aGrid;
    vDirection = d;
}
