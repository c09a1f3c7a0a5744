#version 450
// A star sprite's vertex (pass 12): the unit position through block
// 3102's celestial view projection (rows 0-3), at depth 1, moved by the
// corner times the sprite size (row 4 xy) in clip space.
//! resource CBSkyStar cbuffer 0
//! input 0 0xF
//! input 1 0xF
layout(std140, row_major, binding = 0) uniform StarBlock {
    mat4 uCelestial;
    vec4 uSprite;  // size x, size y, intensity, twinkle
    vec4 uRandom;
};
// The layout packs the eight floats (position, colour, corner) as two fours.
layout(location = 0) in vec4 aPositionRed;
layout(location = 1) in vec4 aGreenBlueCorner;
layout(location = 0) out vec3 vColour;
layout(location = 1) out vec2 vCorner;
out gl_PerVertex { vec4 gl_Position; };
void main() {
    const vec3 aPosition = aPositionRed.xyz;
    const vec3 aColour = vec3(aPositionRed.w, aGreenBlueCorner.xy);
    const vec2 aCorner = aGreenBlueCorner.zw;
    const vec4 clip = vec4(aPosition, 0.0) * uCelestial;
    gl_Position = vec4(clip.xy + aCorner * uSprite.xy * clip.w, clip.w * 0.99999, clip.w);
    // The twinkle: a star's own phase of the frame's random value.
    const float phase = fract(dot(aPosition, vec3(12.9898, 78.233, 37.719)) * 43758.5453 + uRandom.x);
    vColour = aColour * uSprite.z * (1.0 - uSprite.w * phase);
    vCorner = aCorner * 0.5 + 0.5;
}
