#version 450
// The GUI vertex in 3D: world block, then the view block's view-projection.
// The untransformed position goes on for the font filters (gui.frag).
//! resource CB758 cbuffer 0
//! resource CB759 cbuffer 1
//! resource CB763 cbuffer 2
//! input 0 0x7
//! input 1 0xF
//! input 2 0x3
layout(std140, binding = 0) uniform ViewBlock { mat4 uViewProjection; };
layout(std140, binding = 1) uniform WorldBlock { mat4 uWorld; };
layout(std140, binding = 2) uniform TextureBlock { vec4 uRect; vec4 uInverseSize; };
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColour;
layout(location = 2) in vec2 aCoord;
layout(location = 0) out vec4 vColour;
layout(location = 1) out vec2 vCoord;
layout(location = 2) out vec2 vPosition;
out gl_PerVertex { vec4 gl_Position; };
void main() {
    gl_Position = uViewProjection * (uWorld * vec4(aPosition, 1.0));
    vColour = aColour;
    vCoord = aCoord * uInverseSize.xy;
    vPosition = aPosition.xy;
}
