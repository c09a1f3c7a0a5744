#version 450
// Untextured GUI polygons under the colour stack: multiply, then add.
//! resource CB761 cbuffer 0
//! output SV_Target 0
layout(std140, binding = 14) uniform ColourBlock { vec4 uMultiply; vec4 uAdd; };
layout(location = 0) in vec4 vColour;
layout(location = 1) in vec2 vCoord;
layout(location = 0) out vec4 oColour;
void main() { oColour = vColour * uMultiply + uAdd + vec4(vCoord, 0.0, 0.0) * 0.0; }
