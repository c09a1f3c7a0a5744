#version 450
// The TV-noise filter over the offset quad: the first coordinates run 0-1
// over the viewport, the second over the mask's tiles. Block 506 is the
// frame copy's clamp rectangle; block 716: row 0 luminance noise power,
// chroma noise power, luminance scale, chroma scale; row 1 the noise
// offset (x, y), scan-line size and opacity; row 2 this frame's horizontal
// and vertical jitter, detail and shock phase; row 3 the blanking widths
// plus 1 and whether the noise and the mask textures exist (a missing one
// is bound empty and reads black, so its term is left out); row 4 the
// blanking colour.
// The frame copy (849) is read at the viewport point moved by the vertical
// jitter and by the horizontal jitter times sin(2 pi (4 v + phase)); its
// luminance Y = (0.299, 0.587, 0.114) . c and chroma (c.b - Y, c.r - Y) are
// scaled, and the noise texture (975, at the point plus the offset) adds
// (n - 0.5) x power to Y and (n.gb - 0.5) x chroma power to the chroma;
// with a shock the detail mixes the result towards its luminance. Rows of
// the scan-line size alternate, every second one darkened by the
// scan-line opacity; the mask (976) multiplies the colour, and points
// pushed past the picture by the jitter show the blanking colour.
//! resource CB506 cbuffer 0
//! resource CB716 cbuffer 1
//! resource Param849 texture 0
//! resource Param975 texture 1
//! resource Param976 texture 2
//! resource SamplerLinear600 sampler 0
//! pair 0 0 0
//! pair 1 0 1
//! pair 2 0 2
//! output SV_Target 0
layout(std140, binding = 14) uniform ClampBlock { vec4 uRect; };
layout(std140, binding = 15) uniform NoiseBlock {
    vec4 uPower;
    vec4 uOffsetScan;
    vec4 uShock;
    vec4 uBlankWidth;
    vec4 uBlankColour;
};
layout(binding = 16) uniform sampler2D uFrame;
layout(binding = 17) uniform sampler2D uNoise;
layout(binding = 18) uniform sampler2D uMask;
layout(location = 0) in vec2 vCoord;
layout(location = 1) in vec2 vSecond;
layout(location = 2) in vec4 vColour;
layout(location = 0) out vec4 oColour;
void main() {
    vec2 p = vCoord;
    p.x += uShock.x * sin(6.2831853 * (4.0 * vCoord.y + uShock.w));
    p.y += uShock.y;
    const vec2 at = mix(uRect.xy, uRect.zw, p);
    if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0) {
        oColour = vec4(uBlankColour.rgb, 1.0) * vColour;
        return;
    }
    const vec3 c = texture(uFrame, clamp(at, uRect.xy, uRect.zw)).rgb;
    const vec3 n = uBlankWidth.z > 0.5 ? texture(uNoise, vCoord + uOffsetScan.xy).rgb - 0.5 : vec3(0.0);
    float y = dot(c, vec3(0.299, 0.587, 0.114));
    vec2 chroma = vec2(c.b - y, c.r - y) * uPower.w;
    y = y * uPower.z + n.r * uPower.x;
    chroma += n.gb * uPower.y;
    vec3 rgb = vec3(y + chroma.y, 0.0, y + chroma.x);
    rgb.g = (y - 0.299 * rgb.r - 0.114 * rgb.b) / 0.587;
    if (uShock.z > 0.0) rgb = mix(vec3(y), rgb, clamp(1.0 / uShock.z, 0.0, 1.0));
    const float size = max(uOffsetScan.z, 1.0);
    if (mod(floor(gl_FragCoord.y / size), 2.0) == 1.0) rgb *= 1.0 - uOffsetScan.w;
    if (uBlankWidth.w > 0.5) rgb *= texture(uMask, vSecond).rgb;
    oColour = vec4(clamp(rgb, 0.0, 1.0), 1.0) * vColour;
}
