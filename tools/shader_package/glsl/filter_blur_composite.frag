#version 450
// The blur filter's composite: the blurred half-size picture (slot 849)
// read bilinearly (clamped to the edge) at the first coordinates and tinted
// by the vertex colour; the blend state combines it with the frame. With
// the alpha mask (ALPHA_MASK) the unblurred frame (slot 870, read at the
// same point) masks it by its alpha, so the blur keeps to the pixels the
// frame's alpha marks instead of a blurred outline of them.
//! resource Param849 texture 0
//! resource Param870 texture 1
//! resource SamplerGui392 sampler 0
//! pair 0 0 0
//! pair 1 0 1
//! output SV_Target 0
layout(binding = 16) uniform sampler2D uSource;
layout(binding = 17) uniform sampler2D uMask;
layout(location = 0) in vec2 vCoord;
layout(location = 1) in vec2 vSecond;
layout(location = 2) in vec4 vColour;
layout(location = 0) out vec4 oColour;
void main() {
    oColour = texture(uSource, vCoord) * vColour;
#ifdef ALPHA_MASK
    oColour.a *= texture(uMask, vCoord).a;
#endif
}
