#version 450
// The mirage's quad (layout 98: x, y, z, u, v, read as runs of four floats
// and one): x, y in clip space; z the effect's near distance, which the
// viewer's projection (view block 377) turns into the quad's depth, so that
// under the depth test only what lies beyond it is drawn; u, v the colour
// copy's coordinates. The clip x, y go on to the pixel work, which finds
// the scene point behind the pixel from them and the scene depth.
//! resource CB377 cbuffer 0
//! input 0 0xF
//! input 1 0x1
layout(std140, row_major, binding = 0) uniform ViewBlock {
    mat4 uViewProjection;
    vec4 uPosition;
    vec4 uDirection;
    vec4 uDepthTerms;
    mat4 uView;
    mat4 uInverseView;
    mat4 uProjection;
};
layout(location = 0) in vec4 aPositionU;
layout(location = 1) in float aV;
layout(location = 0) out vec2 vCoord;
layout(location = 1) out vec2 vClip;
out gl_PerVertex { vec4 gl_Position; };
void main() {
    vec4 clip = vec4(0.0, 0.0, -aPositionU.z, 1.0) * uProjection;
    gl_Position = vec4(aPositionU.xy, clip.w != 0.0 ? clip.z / clip.w : 0.0, 1.0);
    vCoord = vec2(aPositionU.w, aV);
    vClip = aPositionU.xy;
}
