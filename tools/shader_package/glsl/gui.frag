#version 450
// The GUI shader's pixel work, one source for every option the draw binds:
// TEXTURE samples the main texture (variants 1 and 2), FILTER a font
// filter's texture too (variant 2), where its filter block maps the text's
// own position (filterCoord below); SAMPLE_RECT keeps the sampling inside
// the texture block's rectangle, clamped (option 2491) or, with
// SAMPLE_WRAP, repeating inside it (2492); COLOUR multiplies and adds the
// colour block (2498); SATURATION mixes towards the grey of the same
// luminance by the saturation block (2500); MASK scales the alpha by the
// mask texture's alpha at the same target pixel (2503), MASK_OUT by its
// complement (2504). The mask texture covers the target as the target does.
// ENCODE_SCALE writes the colour in the scene's main target's encoding
// (output encoding 1): scaled by the tone-map block's word 0, as the
// scene's clear is, so that the copy into the post target reads it back.
//! if TEXTURE resource TexGui1004 texture 0
//! if TEXTURE resource SamplerGuiMain sampler 0
//! if TEXTURE pair 0 0 0
//! if FILTER resource TexGui1005 texture 1
//! if FILTER pair 1 0 1
//! if FILTER resource CB765 cbuffer 3
//! if MASK resource TexGui1006 texture 2
//! if MASK pair 2 255 2
//! if COLOUR resource CB761 cbuffer 0
//! if SATURATION resource CB762 cbuffer 1
//! if SAMPLE_RECT resource CB763 cbuffer 2
//! if ENCODE_SCALE resource CB385 cbuffer 4
//! output SV_Target 0
#ifdef TEXTURE
layout(binding = 16) uniform sampler2D uMain;
#endif
#ifdef FILTER
layout(binding = 17) uniform sampler2D uFilter;
#endif
#ifdef MASK
layout(binding = 18) uniform sampler2D uMask;
#endif
#ifdef COLOUR
layout(std140, binding = 14) uniform ColourBlock { vec4 uMultiply; vec4 uAdd; };
#endif
#ifdef SATURATION
layout(std140, binding = 15) uniform SaturationBlock { vec4 uSaturation; };
#endif
#ifdef SAMPLE_RECT
layout(std140, binding = 16) uniform TextureBlock { vec4 uRect; vec4 uInverseSize; };
#endif
#ifdef FILTER
// A line's filter values: the map, and the line values of a blend by line
// height (written only then).
layout(std140, binding = 17) uniform FilterBlock { vec4 uFilterMap; vec4 uFilterLine; };
#endif
#ifdef ENCODE_SCALE
layout(std140, binding = 18) uniform ToneMapBlock { vec4 uToneMap; };
#endif
layout(location = 0) in vec4 vColour;
layout(location = 1) in vec2 vCoord;
#ifdef FILTER
layout(location = 2) in vec2 vPosition;
#endif
layout(location = 0) out vec4 oColour;

#ifdef TEXTURE
vec4 sampleMain() {
#ifdef SAMPLE_RECT
    // A device texture's block has no rectangle: the whole texture.
    const vec4 rect = uRect.z > 0.0 && uRect.w > 0.0 ? uRect : vec4(0.0, 0.0, 1.0, 1.0);
#ifdef SAMPLE_WRAP
    const vec2 uv = rect.xy + mod(vCoord - rect.xy, rect.zw);
#else
    const vec2 inset = min(0.5 * uInverseSize.xy, 0.5 * rect.zw);
    const vec2 uv = clamp(vCoord, rect.xy + inset, rect.xy + rect.zw - inset);
#endif
    // The unwrapped coordinate's gradients keep the level choice smooth.
    return textureGrad(uMain, uv, dFdx(vCoord), dFdy(vCoord));
#else
    return texture(uMain, vCoord);
#endif
}
#endif

#ifdef FILTER
// The filter texture's coordinate at the text position p (flipped with the
// text, so the flip in the values cancels). The map's first value tells
// the three kinds of values apart:
// 0, a gradation overlay (0, 0, line top, 1 / line height): the line's
//   top row to its bottom row down the texture's middle column, clamped;
// 1, a blend by texture size (1, 1, 1 / width, 1 / height): the texture
//   repeated at one texel per text unit;
// 2, a blend by line height (2, 2, 1 / width, 1 / height, then 0, line
//   height): the texture repeated with its height fitted to the line
//   height and its width in proportion.
vec2 filterCoord(const vec2 p) {
    const vec4 m = uFilterMap;
    if (m.x < 0.5) {
        const float inset = 0.5 / float(textureSize(uFilter, 0).y);
        return vec2(0.5, clamp((p.y - m.z) * m.w, inset, 1.0 - inset));
    }
    if (m.x < 1.5) return p * m.zw;
    const float height = uFilterLine.y;
    if (abs(height) < 1.1920929e-7 || m.w == 0.0) return vec2(0.0);
    return vec2(p.x * m.z / (abs(m.w) * abs(height)), (p.y - uFilterLine.x) / height);
}

vec4 sampleFilter() {
    const vec2 coord = filterCoord(vPosition);
    // Repeating kinds wrap here, whatever the shared sampler does; the
    // unwrapped coordinate's gradients keep the level choice smooth.
    const vec2 uv = uFilterMap.x < 0.5 ? coord : fract(coord);
    return textureGrad(uFilter, uv, dFdx(coord), dFdy(coord));
}
#endif

void main() {
    vec4 colour = vColour;
#ifdef TEXTURE
    colour *= sampleMain();
#ifdef FILTER
    colour *= sampleFilter();
#endif
#else
    colour += vec4(vCoord, 0.0, 0.0) * 0.0;
#endif
#ifdef COLOUR
    colour = colour * uMultiply + uAdd;
#endif
#ifdef SATURATION
    const float grey = dot(colour.rgb, vec3(0.299, 0.587, 0.114));
    colour.rgb = mix(vec3(grey), colour.rgb, uSaturation.rgb);
#endif
#ifdef MASK
    float mask = texelFetch(uMask, ivec2(gl_FragCoord.xy), 0).a;
#ifdef MASK_OUT
    mask = 1.0 - mask;
#endif
    colour.a *= mask;
#endif
#ifdef ENCODE_SCALE
    colour.rgb *= uToneMap.x;
#endif
    oColour = colour;
}
