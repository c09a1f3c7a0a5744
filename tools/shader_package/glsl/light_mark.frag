#version 450
// The light pass's stencil mark: no colour (the mark's blend state writes
// none); the depth-stencil state does the work.
//! output SV_Target 0
layout(location = 0) out vec4 oColour;
void main() { oColour = vec4(0.0); }
