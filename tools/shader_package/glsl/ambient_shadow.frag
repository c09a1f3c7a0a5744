#version 450
// The ambient shadow into one channel group of the ambient mask. The frame
// depth z under the pixel (slot 851, texel at the pixel) and the pixel's
// target coordinates (u, v) = pixel centre / the depth's size give
// h = (u, v, z, 1) x R with R rows 4-7 of block 839; (s, t) = h.xy / h.w is
// the projector's texture coordinate and d = h.z / h.w its depth fraction
// (0 at mStart, 1 at mEnd). Outside s, t, d in 0-1, behind the projector
// (h.w <= 0) or where nothing was drawn (z = 1) the pixel is left alone.
// The shadow is a = clamp(intensity x fade x shape, 0, 1) with
//   fade  = clamp(d f1, 0, 1) x clamp((1 - d) f2, 0, 1)
//   shape = the texel's red (TEXTURE, slot 1050, nearest texel), or else
//           max(1 - r, 0) ^ f3 with r = |(2s - 1, 2t - 1)|,
// (f1, f2, f3 and the intensity from words 34, 35, 36 and 37), and every
// output is 1 - a: pass 0 writes it into the group's channel, pass 1
// multiplies the channel by it. A pixel with a = 0 is left alone, and of
// the box only the faces turned away from the camera draw, so that each
// pixel is shaded once, also with the camera inside the box.
//! resource CB839 cbuffer 0
//! resource Param851 texture 0
//! if TEXTURE resource Param1050 texture 1
//! resource SamplerGui392 sampler 0
//! pair 0 0 0
//! if TEXTURE pair 1 0 1
//! output SV_Target 0
layout(std140, row_major, binding = 14) uniform ShadowBlock {
    mat4 uToScreen;
    mat4 uToProjector;
    vec4 uFadeA;  // 0, f0, f1, f2
    vec4 uFadeB;  // f3, intensity
};
layout(binding = 16) uniform sampler2D uDepth;
#ifdef TEXTURE
layout(binding = 17) uniform sampler2D uShape;
#endif
layout(location = 0) out vec4 oColour;
void main() {
    if (gl_FrontFacing) {
        discard;
    }
    const ivec2 size = textureSize(uDepth, 0);
    const ivec2 pixel = clamp(ivec2(gl_FragCoord.xy), ivec2(0), size - 1);
    const float z = texelFetch(uDepth, pixel, 0).r;
    const vec4 h = vec4(gl_FragCoord.xy / vec2(size), z, 1.0) * uToProjector;
    if (z >= 1.0 || !(h.w > 0.0)) {
        discard;
    }
    // Written so that a projector without an inverse (not-a-number terms)
    // shades nothing.
    const vec3 t = h.xyz / h.w;
    if (!(all(greaterThanEqual(t, vec3(0.0))) && all(lessThanEqual(t, vec3(1.0))))) {
        discard;
    }
    const float fade = clamp(t.z * uFadeA.z, 0.0, 1.0) * clamp((1.0 - t.z) * uFadeA.w, 0.0, 1.0);
#ifdef TEXTURE
    const ivec2 texels = textureSize(uShape, 0);
    const float shape = texelFetch(uShape, clamp(ivec2(t.xy * vec2(texels)), ivec2(0), texels - 1), 0).r;
#else
    const float r = length(t.xy * 2.0 - 1.0);
    const float shape = pow(max(1.0 - r, 0.0), uFadeB.x);
#endif
    const float a = clamp(uFadeB.y * fade * shape, 0.0, 1.0);
    if (a <= 0.0) {
        discard;
    }
    oColour = vec4(1.0 - a);
}
