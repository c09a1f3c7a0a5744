#version 450
// Textured GUI quads under the colour stack: multiply, then add.
//! resource TexGui1004 texture 0
//! resource SamplerGuiMain sampler 0
//! resource CB761 cbuffer 0
//! pair 0 0 0
//! output SV_Target 0
layout(binding = 16) uniform sampler2D uMain;
layout(std140, binding = 14) uniform ColourBlock { vec4 uMultiply; vec4 uAdd; };
layout(location = 0) in vec4 vColour;
layout(location = 1) in vec2 vCoord;
layout(location = 0) out vec4 oColour;
void main() { oColour = texture(uMain, vCoord) * vColour * uMultiply + uAdd; }
