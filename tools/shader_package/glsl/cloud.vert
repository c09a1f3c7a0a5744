#version 450
// A cloud puff's corner (primitive vertex types 17 and 18) through the view
// block's view-projection (slot 377).
// Camera-facing puffs (type 17): the cloud's centre (bytes 0-11), the
// horizontal corner and the alpha (signed 16-bit: the corner 256 x the
// width factor, the alpha over 32767), the texels, the vertical corner h
// (float: the puff's half-height, signed), and the puff's offset from the
// centre in signed 16-bit words with the 8.8 scale word that undoes their
// packing. The puff's middle is centre + offset x scale / 256. The four
// vertices come as a strip (top left, top right, bottom left, bottom right
// by their texels), while the horizontal corner words run -, +, +, -: the
// corner spreads across the view by (corner / 256 x h, h) world units, so
// the bottom row's words take the sign of its h, the way a world vector
// along the camera's right and up axes reaches clip space (their column
// lengths of the view-projection). A negative width factor mirrors the
// image left to right; a negative h turns it over both ways.
// Oriented puffs (ORIENTED, type 18): the cloud's centre, the corner in
// world space, the alpha (float, over 32768) and the texels.
// Both hand on the texels (the pixel stage divides them by the texture's
// size), the alpha and the world place of the corner.
//! resource CB377 cbuffer 0
//! if !ORIENTED input 0 0x7
//! if ORIENTED input 0 0xF
//! if !ORIENTED input 1 0x3 sint
//! if !ORIENTED input 2 0x3 uint
//! if !ORIENTED input 3 0x1
//! if !ORIENTED input 4 0xF sint
//! if ORIENTED input 1 0x7
//! if ORIENTED input 2 0x3 uint
layout(std140, row_major, binding = 0) uniform ViewBlock {
    mat4 uViewProjection;
    vec4 uPosition;   // xyz: camera position
    vec4 uDirection;
};
#ifdef ORIENTED
// Bytes 0-15 (centre, corner x) and 16-27 (corner y and z, alpha).
layout(location = 0) in vec4 aCentreCornerX;
layout(location = 1) in vec3 aCornerAlpha;
layout(location = 2) in uvec2 aTexel;
#else
layout(location = 0) in vec3 aCentre;
layout(location = 1) in ivec2 aCornerXAlpha;
layout(location = 2) in uvec2 aTexel;
layout(location = 3) in float aCornerY;
layout(location = 4) in ivec4 aOffsetScale;
#endif
layout(location = 0) out vec2 vTexel;
layout(location = 1) out float vAlpha;
layout(location = 2) out vec3 vWorld;
out gl_PerVertex { vec4 gl_Position; };
void main() {
#ifdef ORIENTED
    const vec3 corner = vec3(aCentreCornerX.w, aCornerAlpha.xy);
    gl_Position = vec4(corner, 1.0) * uViewProjection;
    vAlpha = aCornerAlpha.z / 32768.0;
    vWorld = corner;
#else
    const float scale = float(uint(aOffsetScale.w) & 0xFFFFu) / 256.0;
    const vec3 middle = aCentre + vec3(aOffsetScale.xyz) * scale;
    gl_Position = vec4(middle, 1.0) * uViewProjection;
    const vec2 spread = vec2(float(aCornerXAlpha.x) / 256.0 * aCornerY, aCornerY);
    const vec2 axes = vec2(length(uViewProjection[0].xyz), length(uViewProjection[1].xyz));
    gl_Position.xy += spread * axes;
    vAlpha = float(aCornerXAlpha.y) / 32767.0;
    vWorld = middle;
#endif
    vTexel = vec2(aTexel);
}
