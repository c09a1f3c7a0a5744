#version 450
// The offset quad's plain work: the source (slot 849) read at the second
// coordinates, times the vertex colour. The first coordinates (0-1 over
// the quad) are for the works that mask or place by the quad itself.
//! resource Param849 texture 0
//! resource SamplerLinear600 sampler 0
//! pair 0 0 0
//! output SV_Target 0
layout(binding = 16) uniform sampler2D uSource;
layout(location = 0) in vec2 vCoord;
layout(location = 1) in vec2 vSecond;
layout(location = 2) in vec4 vColour;
layout(location = 0) out vec4 oColour;
void main() { oColour = texture(uSource, vSecond) * vColour; }
