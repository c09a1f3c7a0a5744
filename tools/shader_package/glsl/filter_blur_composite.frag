#version 450
// The blur filter's composite: the blurred half-size picture (slot 849)
// read bilinearly (clamped to the edge) at the first coordinates and tinted
// by the vertex colour;
// the blend state combines it with the frame.
//! resource Param849 texture 0
//! resource SamplerGui392 sampler 0
//! pair 0 0 0
//! output SV_Target 0
layout(binding = 16) uniform sampler2D uSource;
layout(location = 0) in vec2 vCoord;
layout(location = 1) in vec2 vSecond;
layout(location = 2) in vec4 vColour;
layout(location = 0) out vec4 oColour;
void main() { oColour = texture(uSource, vCoord) * vColour; }
