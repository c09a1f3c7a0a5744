#version 450
// The source texture (slot 849) through the copy sampler slot 489 (linear
// wrapping unless a draw binds another sampler there).
//! resource Param849 texture 0
//! resource SamplerCopy489 sampler 0
//! pair 0 0 0
//! output SV_Target 0
layout(binding = 16) uniform sampler2D uSource;
layout(location = 0) in vec2 vCoord;
layout(location = 0) out vec4 oColour;
void main() { oColour = texture(uSource, vCoord); }
