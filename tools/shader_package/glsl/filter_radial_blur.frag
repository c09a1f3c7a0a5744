#version 450
// The radial blur (shader 2961): the frame (slot 849) read n times along the
// line from the pixel to the blur centre. Block 506 row 0 is the clamp
// rectangle; block 713: x, y the centre c in texture coordinates, z the
// start b, w the strength s; row 1 the colour C; row 2 x the bright
// threshold t, y the occlusion width scale, z its offset, w the sample
// count n. Sample i of n lies at c + (p - c) (b + s' i / (n - 1)) (at
// c + (p - c) b when n is 1), clamped to the rectangle, and adds
// max(frame - t, 0) x w, w being 1 / n in modes 0-2 (NORMALISE) and 1 in
// modes 3-5, whose colour carries the 1 / n already. s' = s, or with the
// occlusion width (OCC_WIDTH) s (offset + scale f). The occlusion factor f
// is texel (0, 0) of slot 904 with OCC_FACTOR, else 1; the visibility k is
// the mask's red channel at the second coordinates (MASK, slot 870, else 1)
// times f with the occlusion alpha (OCC_ALPHA). The overwriting pass
// (MIX, blend type 0) writes mix(frame, sum x C.rgb, k) with alpha C.a;
// the other pass writes sum x C.rgb with alpha C.a x k for its blend state.
//! resource CB506 cbuffer 0
//! resource CB713 cbuffer 1
//! resource Param849 texture 0
//! resource SamplerGui392 sampler 0
//! pair 0 0 0
//! if MASK resource Param870 texture 1
//! if MASK pair 1 0 1
//! if OCC_FACTOR resource Param904 texture 2
//! if OCC_FACTOR pair 2 0 2
//! output SV_Target 0
layout(std140, binding = 14) uniform ClampBlock { vec4 uRect; };
layout(std140, binding = 15) uniform RadialBlock {
    vec4 uCentre;
    vec4 uColour;
    vec4 uTerms;
};
layout(binding = 16) uniform sampler2D uFrame;
#ifdef MASK
layout(binding = 17) uniform sampler2D uMask;
#endif
#ifdef OCC_FACTOR
layout(binding = 18) uniform sampler2D uOcclusion;
#endif
layout(location = 0) in vec2 vCoord;
#ifdef MASK
layout(location = 1) in vec2 vSecond;
#endif
layout(location = 0) out vec4 oColour;
void main() {
    const vec2 c = uCentre.xy;
    const vec2 d = vCoord - c;
    const int n = max(int(uTerms.w + 0.5), 1);
#ifdef OCC_FACTOR
    const float f = texelFetch(uOcclusion, ivec2(0, 0), 0).r;
#else
    const float f = 1.0;
#endif
#ifdef OCC_WIDTH
    const float s = uCentre.w * (uTerms.z + uTerms.y * f);
#else
    const float s = uCentre.w;
#endif
#ifdef NORMALISE
    const float w = 1.0 / float(n);
#else
    const float w = 1.0;
#endif
    const float step = n > 1 ? s / float(n - 1) : 0.0;
    vec3 sum = vec3(0.0);
    for (int i = 0; i < n; ++i) {
        const vec2 at = clamp(c + d * (uCentre.z + step * float(i)), uRect.xy, uRect.zw);
        sum += max(texture(uFrame, at).rgb - uTerms.x, vec3(0.0)) * w;
    }
    float k = 1.0;
#ifdef MASK
    k = texture(uMask, vSecond).r;
#endif
#ifdef OCC_ALPHA
    k *= f;
#endif
    const vec3 blurred = sum * uColour.rgb;
#ifdef MIX
    const vec3 frame = texture(uFrame, clamp(vCoord, uRect.xy, uRect.zw)).rgb;
    oColour = vec4(mix(frame, blurred, k), uColour.a);
#else
    oColour = vec4(blurred, uColour.a * k);
#endif
}
