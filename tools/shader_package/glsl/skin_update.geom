#version 450
// The GPU skin update's position pass: each triangle of the primitive
// becomes its three corners as points, each at its vertex's texel, so that
// every vertex writes exactly its own texel whatever the topology.
layout(triangles) in;
layout(points, max_vertices = 3) out;
layout(location = 0) in vec3 vPosition[];
layout(location = 1) in vec3 vTangent[];
in gl_PerVertex { vec4 gl_Position; } gl_in[];
layout(location = 0) out vec3 gPosition;
layout(location = 1) out vec3 gTangent;
out gl_PerVertex { vec4 gl_Position; };
void main() {
    for (int i = 0; i < 3; ++i) {
        gl_Position = gl_in[i].gl_Position;
        gPosition = vPosition[i];
        gTangent = vTangent[i];
        EmitVertex();
        EndPrimitive();
    }
}
