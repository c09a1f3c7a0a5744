#version 450
// The shadow cache copy: the cached map's texel (slot 2720); with DEPTH the
// cached depth is written as the pixel's depth (the pass masks colour).
//! resource Param2720 texture 0
//! resource SamplerShadow2726 sampler 0
//! pair 0 0 0
//! output SV_Target 0
//! if DEPTH output SV_Depth
layout(binding = 16) uniform sampler2D uSource;
layout(location = 0) in vec2 vCoord;
layout(location = 0) out vec4 oColour;
void main() {
#ifdef DEPTH
    gl_FragDepth = texture(uSource, vCoord).r;
    oColour = vec4(0.0);
#else
    oColour = texture(uSource, vCoord);
#endif
}
