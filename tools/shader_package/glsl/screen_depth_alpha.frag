#version 450
// The screen-space unit's depth into its colour target's alpha: the depth
// texture (slot 851) as stored, 0 at the near plane to 1 at the far plane
// and where nothing was drawn. The pass's blend state writes alpha alone,
// so the colour (FXAA'd or not) stays as it is.
//! resource Param851 texture 0
//! resource SamplerLinear600 sampler 0
//! pair 0 0 0
//! output SV_Target 0
layout(binding = 16) uniform sampler2D uDepth;
layout(location = 0) in vec2 vCoord;
layout(location = 0) out vec4 oColour;
void main() { oColour = vec4(0.0, 0.0, 0.0, texture(uDepth, vCoord).r); }
