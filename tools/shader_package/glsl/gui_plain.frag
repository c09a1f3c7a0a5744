#version 450
// Untextured GUI polygons and the clear quads: the vertex colour.
//! output SV_Target 0
layout(location = 0) in vec4 vColour;
layout(location = 1) in vec2 vCoord;
layout(location = 0) out vec4 oColour;
void main() { oColour = vColour + vec4(vCoord, 0.0, 0.0) * 0.0; }
