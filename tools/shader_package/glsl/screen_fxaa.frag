#version 450
// FXAA over the source texture (slot 849): a luma-edge anti-alias after
// T. Lottes' FXAA 3.11 quality path, for the scene's composition and the
// screen-space unit's own targets.
//   luma L = 0.299 R + 0.587 G + 0.114 B of each texel.
//   Flat: range = max - min of L over the centre and its four edge
//   neighbours; below max(1/12, max x 1/6) the texel is kept as it is.
//   Sub-pixel: A = |(2 (N + S + W + E) + NW + NE + SW + SE) / 12 - M| / range,
//   s = 0.75 (A^2 (3 - 2 A))^2.
//   Edge: horizontal when the weighted second differences across rows
//   outweigh those across columns; the normal steps towards the steeper
//   neighbour, and the half-texel line between the two is searched both
//   ways (steps 1, 1, 1, 1, 1, 1.5, 2, 2, 2, 2, 4, 8 texels) until its luma
//   leaves the local mean by a quarter of the gradient. The nearer end,
//   when its luma runs the opposite way to the centre's, gives the offset
//   0.5 - near / (near + far).
//   The result: the source sampled bilinearly max(offset, s) texels along
//   the normal. A 45-degree staircase thus blends by s(5/12) = 0.106.
// Coordinates are clamped half a texel inside, so the sampler's address
// mode never folds the opposite border in.
//! resource Param849 texture 0
//! resource SamplerLinear600 sampler 0
//! pair 0 0 0
//! output SV_Target 0
layout(binding = 16) uniform sampler2D uSource;
layout(location = 0) in vec2 vCoord;
layout(location = 0) out vec4 oColour;

const float kFxaaEdgeThreshold = 1.0 / 6.0;
const float kFxaaEdgeThresholdMin = 1.0 / 12.0;
const float kFxaaSubpixQuality = 0.75;
const int kFxaaSearchSteps = 12;
const float kFxaaSearchStep[12] = float[](1.0, 1.0, 1.0, 1.0, 1.0, 1.5, 2.0, 2.0, 2.0, 2.0, 4.0, 8.0);

vec2 gFxaaTexel;

vec4 fxaaFetch(vec2 uv) {
    return textureLod(uSource, clamp(uv, 0.5 * gFxaaTexel, 1.0 - 0.5 * gFxaaTexel), 0.0);
}
float fxaaLuma(vec4 colour) { return dot(colour.rgb, vec3(0.299, 0.587, 0.114)); }
float fxaaLumaAt(vec2 uv, vec2 offset) { return fxaaLuma(fxaaFetch(uv + offset * gFxaaTexel)); }

void main() {
    vec2 size = vec2(textureSize(uSource, 0));
    gFxaaTexel = 1.0 / size;
    // The pixel's own texel centre: the blit's coordinates may land between.
    vec2 pos = (floor(vCoord * size) + 0.5) * gFxaaTexel;
    vec4 colourM = fxaaFetch(pos);
    float lumaM = fxaaLuma(colourM);
    float lumaN = fxaaLumaAt(pos, vec2(0.0, -1.0));
    float lumaS = fxaaLumaAt(pos, vec2(0.0, 1.0));
    float lumaW = fxaaLumaAt(pos, vec2(-1.0, 0.0));
    float lumaE = fxaaLumaAt(pos, vec2(1.0, 0.0));
    float lumaMax = max(max(max(lumaN, lumaS), max(lumaW, lumaE)), lumaM);
    float lumaMin = min(min(min(lumaN, lumaS), min(lumaW, lumaE)), lumaM);
    float range = lumaMax - lumaMin;
    if (range < max(kFxaaEdgeThresholdMin, lumaMax * kFxaaEdgeThreshold)) {
        oColour = colourM;
        return;
    }
    float lumaNW = fxaaLumaAt(pos, vec2(-1.0, -1.0));
    float lumaNE = fxaaLumaAt(pos, vec2(1.0, -1.0));
    float lumaSW = fxaaLumaAt(pos, vec2(-1.0, 1.0));
    float lumaSE = fxaaLumaAt(pos, vec2(1.0, 1.0));

    float lumaNS = lumaN + lumaS;
    float lumaWE = lumaW + lumaE;
    float lumaAverage = (2.0 * (lumaNS + lumaWE) + lumaNW + lumaNE + lumaSW + lumaSE) / 12.0;
    float subpixA = clamp(abs(lumaAverage - lumaM) / range, 0.0, 1.0);
    float subpixB = subpixA * subpixA * (3.0 - 2.0 * subpixA);
    float subpix = subpixB * subpixB * kFxaaSubpixQuality;

    float edgeHorz = abs(lumaNW + lumaSW - 2.0 * lumaW) + 2.0 * abs(lumaNS - 2.0 * lumaM) +
                           abs(lumaNE + lumaSE - 2.0 * lumaE);
    float edgeVert = abs(lumaSW + lumaSE - 2.0 * lumaS) + 2.0 * abs(lumaWE - 2.0 * lumaM) +
                           abs(lumaNW + lumaNE - 2.0 * lumaN);
    bool horizontal = edgeHorz >= edgeVert;

    float luma1 = horizontal ? lumaN : lumaW;
    float luma2 = horizontal ? lumaS : lumaE;
    float gradient1 = luma1 - lumaM;
    float gradient2 = luma2 - lumaM;
    bool steeper1 = abs(gradient1) >= abs(gradient2);
    float gradientScaled = 0.25 * max(abs(gradient1), abs(gradient2));
    float normalStep = (steeper1 ? -1.0 : 1.0) * (horizontal ? gFxaaTexel.y : gFxaaTexel.x);
    float lumaLocal = 0.5 * ((steeper1 ? luma1 : luma2) + lumaM);

    vec2 edgeUv = pos;
    if (horizontal) edgeUv.y += 0.5 * normalStep;
    else edgeUv.x += 0.5 * normalStep;
    vec2 along = horizontal ? vec2(gFxaaTexel.x, 0.0) : vec2(0.0, gFxaaTexel.y);
    vec2 uv1 = edgeUv - along * kFxaaSearchStep[0];
    vec2 uv2 = edgeUv + along * kFxaaSearchStep[0];
    float lumaEnd1 = fxaaLuma(fxaaFetch(uv1)) - lumaLocal;
    float lumaEnd2 = fxaaLuma(fxaaFetch(uv2)) - lumaLocal;
    bool reached1 = abs(lumaEnd1) >= gradientScaled;
    bool reached2 = abs(lumaEnd2) >= gradientScaled;
    for (int i = 1; i < kFxaaSearchSteps && !(reached1 && reached2); ++i) {
        if (!reached1) {
            uv1 -= along * kFxaaSearchStep[i];
            lumaEnd1 = fxaaLuma(fxaaFetch(uv1)) - lumaLocal;
            reached1 = abs(lumaEnd1) >= gradientScaled;
        }
        if (!reached2) {
            uv2 += along * kFxaaSearchStep[i];
            lumaEnd2 = fxaaLuma(fxaaFetch(uv2)) - lumaLocal;
            reached2 = abs(lumaEnd2) >= gradientScaled;
        }
    }
    float distance1 = horizontal ? pos.x - uv1.x : pos.y - uv1.y;
    float distance2 = horizontal ? uv2.x - pos.x : uv2.y - pos.y;
    bool nearer1 = distance1 < distance2;
    float nearEnd = nearer1 ? lumaEnd1 : lumaEnd2;
    float pixelOffset = 0.5 - min(distance1, distance2) / (distance1 + distance2);
    bool runsAway = (nearEnd < 0.0) != (lumaM < lumaLocal);
    float offset = max(runsAway ? pixelOffset : 0.0, subpix);

    vec2 finalUv = pos;
    if (horizontal) finalUv.y += offset * normalStep;
    else finalUv.x += offset * normalStep;
    oColour = fxaaFetch(finalUv);
}
