#version 450
// A font filter's draw: the main texture's coverage through the filter
// texture, times the vertex colour.
//! resource TexGui1004 texture 0
//! resource TexGui1005 texture 1
//! resource SamplerGuiMain sampler 0
//! pair 0 0 0
//! pair 1 0 1
//! output SV_Target 0
layout(binding = 16) uniform sampler2D uMain;
layout(binding = 17) uniform sampler2D uFilter;
layout(location = 0) in vec4 vColour;
layout(location = 1) in vec2 vCoord;
layout(location = 0) out vec4 oColour;
void main() { oColour = texture(uMain, vCoord) * texture(uFilter, vCoord) * vColour; }
