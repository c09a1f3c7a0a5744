#version 450
// One level of the source texture from the level below (the level is in
// word 0 of the mip block, slot 384).
//! resource Param849 texture 0
//! resource SamplerLinear600 sampler 0
//! resource CB384 cbuffer 0
//! pair 0 0 0
//! output SV_Target 0
layout(binding = 16) uniform sampler2D uSource;
layout(std140, binding = 14) uniform MipBlock { float uLevel; };
layout(location = 0) in vec2 vCoord;
layout(location = 0) out vec4 oColour;
void main() { oColour = textureLod(uSource, vCoord, uLevel); }
