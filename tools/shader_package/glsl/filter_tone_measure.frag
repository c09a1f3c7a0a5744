#version 450
// The tone-map control's measurement (shader 2969). LOG (variant 0): the
// log luminance ln(1e-4 + Y) of the quarter-size frame (slot 849), Y =
// (0.2126, 0.7152, 0.0722) . rgb. REDUCE (1): the mean of the 4 x 4 source
// texels (slot 849) under the target texel, as four bilinear reads one
// texel off each corner of the block's centre. AVERAGE (2): the means of
// the whole view's 4 x 4 (slot 849) and the centre's (slot 870), mixed by
// block 730 x (the centre's weight), back out of log space and times block
// 730 y (the inverse of the stored scale). QUERY (3): the ring texel
// (slot 849) at the first coordinates' u gives v; the pixel at row r and
// column c of the 256 x 256 target is kept when r x 256 + c < v x 65536,
// so the query counts v x 65536 samples.
//! resource Param849 texture 0
//! resource SamplerGui392 sampler 0
//! pair 0 0 0
//! if AVERAGE resource CB730 cbuffer 0
//! if AVERAGE resource Param870 texture 1
//! if AVERAGE pair 1 0 1
//! output SV_Target 0
layout(binding = 16) uniform sampler2D uSource;
#ifdef AVERAGE
layout(std140, binding = 14) uniform AverageBlock { vec4 uAverage; };
layout(binding = 17) uniform sampler2D uCentre;
#endif
layout(location = 0) in vec2 vCoord;
layout(location = 0) out vec4 oColour;

float mean4x4(sampler2D image) {
    float sum = 0.0;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) sum += texelFetch(image, ivec2(x, y), 0).r;
    }
    return sum / 16.0;
}

void main() {
#if defined(LOG)
    const vec3 c = texture(uSource, vCoord).rgb;
    oColour = vec4(log(1e-4 + dot(c, vec3(0.2126, 0.7152, 0.0722))), 0.0, 0.0, 1.0);
#elif defined(REDUCE)
    const vec2 texel = 1.0 / vec2(textureSize(uSource, 0));
    float sum = 0.0;
    for (int i = 0; i < 4; ++i) {
        const vec2 offset = vec2((i & 1) == 0 ? -1.0 : 1.0, (i & 2) == 0 ? -1.0 : 1.0) * texel;
        sum += texture(uSource, vCoord + offset).r;
    }
    oColour = vec4(sum * 0.25, 0.0, 0.0, 1.0);
#elif defined(AVERAGE)
    const float whole = mean4x4(uSource), centre = mean4x4(uCentre);
    oColour = vec4(exp(mix(whole, centre, uAverage.x)) * uAverage.y, 0.0, 0.0, 1.0);
#else
    const int width = textureSize(uSource, 0).x;
    const float v = texelFetch(uSource, ivec2(clamp(int(vCoord.x * float(width) + 0.5), 0, width - 1), 0), 0).r;
    const vec2 at = floor(gl_FragCoord.xy);
    if (at.y * 256.0 + at.x >= v * 65536.0) discard;
    oColour = vec4(1.0);
#endif
}
