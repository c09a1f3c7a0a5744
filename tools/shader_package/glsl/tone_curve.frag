#version 450
// One tone curve along the tone table's line: texel x holds the curve of
// block 509 (eight rows: key position, key value) at x / width, in every
// channel (alpha too: the fog table's distance curve) times the line's
// colour; the blend state keeps the one channel the line is for. The evaluation is the engine's eight-key curve: cubic
// Hermite segments whose inner slopes are the mean of the two segments'
// rises (the neighbour's scaled to this segment's width), the end slopes
// the segment's own rise, the value clamped to 0-1; at or below the first
// key its value, from 1 on the value of the first key at 1.
//! resource CB509 cbuffer 0
//! output SV_Target 0
layout(std140, binding = 14) uniform CurveBlock { vec4 uKeys[8]; };
layout(location = 0) in vec2 vCoord;
layout(location = 1) in vec4 vColour;
layout(location = 0) out vec4 oColour;

float curveSlope(float rise, float neighbourRise, float width, float neighbourWidth) {
    return neighbourWidth == 0.0 ? rise : 0.5 * (rise + neighbourRise * width / neighbourWidth);
}

float evaluateCurve(float x) {
    if (!(x > uKeys[0].x)) return uKeys[0].y;
    if (x >= 1.0) {
        for (int i = 0; i < 8; ++i) {
            if (uKeys[i].x == 1.0) return uKeys[i].y;
        }
    }
    int s = -1;
    for (int i = 1; i < 8; ++i) {
        if (x <= uKeys[i].x) {
            s = i - 1;
            break;
        }
    }
    if (s < 0) return uKeys[7].y;
    const float p0 = uKeys[s].y, p1 = uKeys[s + 1].y;
    const float rise = p1 - p0;
    const float width = uKeys[s + 1].x - uKeys[s].x;
    const float m0 = s == 0 ? rise : curveSlope(rise, p0 - uKeys[s - 1].y, width, uKeys[s].x - uKeys[s - 1].x);
    const bool last = uKeys[s + 1].x == 1.0 || s + 2 >= 8;
    const float m1 = last ? rise : curveSlope(rise, uKeys[s + 2].y - p1, width, uKeys[s + 2].x - uKeys[s + 1].x);
    const float t = (x - uKeys[s].x) / width;
    const float y = (((2.0 * p0 - 2.0 * p1 + m0 + m1) * t + (3.0 * p1 - 3.0 * p0 - 2.0 * m0 - m1)) * t + m0) * t + p0;
    return clamp(y, 0.0, 1.0);
}

void main() {
    // The coordinate runs 0-1 across the line, so at the texel's centre it
    // is (x + 0.5) / width: x / width follows from the centre's position.
    const float centre = gl_FragCoord.x;
    const float x = (centre - 0.5) * vCoord.x / centre;
    oColour = vec4(evaluateCurve(x)) * vColour;
}
