#version 450
// The graph patch quad: its vertex colour as it stands; BASE_MAP: times the
// base texture (slot 3026) through the linear clamped sampler.
//! if BASE_MAP resource Param3026 texture 0
//! if BASE_MAP resource SamplerGui392 sampler 0
//! if BASE_MAP pair 0 0 0
//! output SV_Target 0
layout(location = 0) in vec4 vColour;
layout(location = 1) in vec2 vCoord;
layout(location = 0) out vec4 oColour;
#ifdef BASE_MAP
layout(binding = 16) uniform sampler2D uBase;
#endif
void main() {
#ifdef BASE_MAP
    oColour = vColour * texture(uBase, vCoord);
#else
    oColour = vColour;
#endif
}
