#version 450
// Each sprite point becomes a square strip of its side in accumulation
// viewport 0 (its clip-space side given),  with corner coordinates 0 to 1 across the diaphragm.
layout(points) in;
layout(triangle_strip, max_vertices = 4) out;
layout(location = 0) in vec4 vColour[];
layout(location = 1) in vec4 vPlace[];
layout(location = 0) out vec4 gColour;
layout(location = 1) out vec2 gCorner;
in gl_PerVertex { vec4 gl_Position; } gl_in[];
out gl_PerVertex { vec4 gl_Position; };
void main() {
    const vec2 corners[4] = vec2[4](vec2(0.0, 0.0), vec2(0.0, 1.0), vec2(1.0, 0.0), vec2(1.0, 1.0));
    for (int i = 0; i < 4; ++i) {
        const vec2 c = corners[i];
        gl_Position = vec4(vPlace[0].x + (c.x - 0.5) * vPlace[0].z, vPlace[0].y - (c.y - 0.5) * vPlace[0].w, 0.0, 1.0);
        gl_ViewportIndex = 0;
        gColour = vColour[0];
        gCorner = c;
        EmitVertex();
    }
    EndPrimitive();
}
