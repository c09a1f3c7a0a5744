#version 450
// Each sprite point becomes a square of its side in world units facing the
// camera, turned by its angle (radians, counter-clockwise on the screen):
// a world vector along the camera's right or up axis reaches clip space as
// that axis's column length of the view-projection (slot 377), the
// projections keeping x and y apart from depth. The corners take the
// texture coordinates of the point's cell (u0, v0, u1, v1), from the top
// left; the point's view depth and its place from the camera go to every
// corner.
//! resource CB377 cbuffer 0
layout(points) in;
layout(triangle_strip, max_vertices = 4) out;
layout(std140, row_major, binding = 28) uniform ViewBlock {
    mat4 uViewProjection;
    vec4 uPosition;
    vec4 uDirection;
};
layout(location = 0) in vec4 vColour[];
layout(location = 1) in float vSide[];
layout(location = 2) in float vDepth[];
layout(location = 3) in float vAngle[];
layout(location = 4) in vec4 vCell[];
layout(location = 5) in vec3 vView[];
layout(location = 0) out vec4 gColour;
layout(location = 1) out vec2 gTexel;
layout(location = 2) out float gDepth;
layout(location = 5) out vec3 gView;
in gl_PerVertex { vec4 gl_Position; } gl_in[];
out gl_PerVertex { vec4 gl_Position; };
void main() {
    if (vSide[0] <= 0.0 || vColour[0].a <= 0.0) return;
    const vec2 axes = vec2(length(uViewProjection[0].xyz), length(uViewProjection[1].xyz)) * (0.5 * vSide[0]);
    const float c0 = cos(vAngle[0]), s0 = sin(vAngle[0]);
    const vec2 corners[4] = vec2[4](vec2(0.0, 0.0), vec2(0.0, 1.0), vec2(1.0, 0.0), vec2(1.0, 1.0));
    for (int i = 0; i < 4; ++i) {
        const vec2 c = corners[i];
        const vec2 o = vec2(2.0 * c.x - 1.0, 1.0 - 2.0 * c.y);
        const vec2 turned = vec2(o.x * c0 - o.y * s0, o.x * s0 + o.y * c0);
        gl_Position = gl_in[0].gl_Position + vec4(turned * axes, 0.0, 0.0);
        gColour = vColour[0];
        gTexel = mix(vCell[0].xy, vCell[0].zw, c);
        gDepth = vDepth[0];
        gView = vView[0];
        EmitVertex();
    }
    EndPrimitive();
}
