#version 450
// The primitive shader's patch variant (vertex types 19 and 20): each patch
// is one triangle of a quad, passed through at tessellation level 1, so the
// patch draws as the triangle its three control points span.
layout(vertices = 3) out;
layout(location = 0) in vec4 vColour[];
layout(location = 1) in vec2 vCoord[];
layout(location = 2) in vec3 vNormal[];
layout(location = 0) out vec4 tColour[];
layout(location = 1) out vec2 tCoord[];
layout(location = 2) out vec3 tNormal[];
in gl_PerVertex { vec4 gl_Position; } gl_in[gl_MaxPatchVertices];
out gl_PerVertex { vec4 gl_Position; } gl_out[];
void main() {
    gl_out[gl_InvocationID].gl_Position = gl_in[gl_InvocationID].gl_Position;
    tColour[gl_InvocationID] = vColour[gl_InvocationID];
    tCoord[gl_InvocationID] = vCoord[gl_InvocationID];
    tNormal[gl_InvocationID] = vNormal[gl_InvocationID];
    if (gl_InvocationID == 0) {
        gl_TessLevelOuter[0] = 1.0;
        gl_TessLevelOuter[1] = 1.0;
        gl_TessLevelOuter[2] = 1.0;
        gl_TessLevelInner[0] = 1.0;
    }
}
