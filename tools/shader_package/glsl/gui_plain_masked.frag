#version 450
// Untextured GUI polygons inside a mask layer: the vertex colour with its
// alpha scaled by the mask texture's alpha at the same target pixel (the
// mask texture covers the screen as the target does).
//! resource TexGui1006 texture 0
//! pair 0 255 0
//! output SV_Target 0
layout(binding = 16) uniform sampler2D uMask;
layout(location = 0) in vec4 vColour;
layout(location = 1) in vec2 vCoord;
layout(location = 0) out vec4 oColour;
void main() {
    float mask = texelFetch(uMask, ivec2(gl_FragCoord.xy), 0).a;
    oColour = vec4(vColour.rgb, vColour.a * mask) + vec4(vCoord, 0.0, 0.0) * 0.0;
}
