#version 450
// The coloured screen strip's work: its vertex colour as it stands.
//! output SV_Target 0
layout(location = 0) in vec4 vColour;
layout(location = 0) out vec4 oColour;
void main() { oColour = vColour; }
