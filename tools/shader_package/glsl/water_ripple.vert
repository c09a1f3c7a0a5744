#version 450
// A ripple quad's vertex (pass 3): the world corner through the ripple
// map's projection (block 756 rows 1-4), the strength and the sheet texel.
//! resource CB756 cbuffer 0
//! input 0 0x7
//! input 1 0x7
layout(std140, row_major, binding = 0) uniform RippleBlock {
    vec4 uRipple;  // height, detail scale, 1 / sheet width, 1 / sheet height
    mat4 uProjection;
};
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aQuad;
layout(location = 0) out vec3 vQuad;
out gl_PerVertex { vec4 gl_Position; };
void main() {
    vQuad = vec3(aQuad.x, aQuad.yz * uRipple.zw);
    gl_Position = vec4(aPosition, 1.0) * uProjection;
}
