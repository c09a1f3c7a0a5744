#version 450
// The patch variant's evaluation: the point of the triangle at the
// tessellator's barycentric coordinates, its attributes interpolated alike.
layout(triangles, equal_spacing, ccw) in;
layout(location = 0) in vec4 tColour[];
layout(location = 1) in vec2 tCoord[];
layout(location = 2) in vec3 tNormal[];
layout(location = 0) out vec4 vColour;
layout(location = 1) out vec2 vCoord;
layout(location = 2) out vec3 vNormal;
in gl_PerVertex { vec4 gl_Position; } gl_in[gl_MaxPatchVertices];
out gl_PerVertex { vec4 gl_Position; };
void main() {
    const vec3 w = gl_TessCoord;
    gl_Position = w.x * gl_in[0].gl_Position + w.y * gl_in[1].gl_Position + w.z * gl_in[2].gl_Position;
    vColour = w.x * tColour[0] + w.y * tColour[1] + w.z * tColour[2];
    vCoord = w.x * tCoord[0] + w.y * tCoord[1] + w.z * tCoord[2];
    vNormal = w.x * tNormal[0] + w.y * tNormal[1] + w.z * tNormal[2];
}
