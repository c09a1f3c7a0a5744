#version 450
// Textured GUI quads and glyphs: the main texture through the GUI sampler
// slot, times the vertex colour.
//! resource TexGui1004 texture 0
//! resource SamplerGuiMain sampler 0
//! pair 0 0 0
//! output SV_Target 0
layout(binding = 16) uniform sampler2D uMain;
layout(location = 0) in vec4 vColour;
layout(location = 1) in vec2 vCoord;
layout(location = 0) out vec4 oColour;
void main() { oColour = texture(uMain, vCoord) * vColour; }
