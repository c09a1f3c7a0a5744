#version 450
// The graph patch quad (32 bytes a vertex): x, y, z in clip space, then the
// colour bytes read normalised; the rest of the vertex is not read.
//! input 0 0x7
//! input 1 0xF
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColour;
layout(location = 0) out vec4 vColour;
layout(location = 1) out vec2 vCoord;
out gl_PerVertex { vec4 gl_Position; };
void main() {
    gl_Position = vec4(aPosition, 1.0);
    vColour = aColour;
    // Texture coordinates 0 to 1 across the quad, v growing downward.
    vCoord = vec2(aPosition.x * 0.5 + 0.5, 0.5 - aPosition.y * 0.5);
}
