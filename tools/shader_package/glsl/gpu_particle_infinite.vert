#version 450
// An infinite particle (the packed 32-byte record): its position is a point
// of the box about the centre curve, x, y and z (signed 16-bit, -1 to 1)
// times the extent curve, taken to world space by the node's matrix (block
// 843, row vectors) and to clip space by the view-projection (slot 377).
// The curves of block 843 (centre, extent, colour: four keys each, read as
// a cubic Bezier) are evaluated at the particle's age over its life: the
// running time (scalar 1) plus the particle's start (bytes 18-19), modulo
// its life (bytes 16-17; 0 keeps the first key). The colour is the
// record's colour bytes times the colour curve; the sprite's side is
// twice the halved size at bytes 12-13, in 1/16 world units; its view
// depth goes on for the fog. The sprites are not turned by the angle byte,
// nor textured.
//! resource CB377 cbuffer 0
//! resource CB843 cbuffer 1
//! input 0 0xF
//! input 1 0xF
//! input 2 0x3
layout(std140, row_major, binding = 0) uniform ViewBlock {
    mat4 uViewProjection;
    vec4 uPosition;
    vec4 uDirection;
};
layout(std140, row_major, binding = 1) uniform InfiniteBlock {
    mat4 uWorld;
    vec4 uCentres[4];
    vec4 uScalars;   // wrap time, running time, third scalar
    vec4 uExtents[4];
    vec4 uColours[4];
};
layout(location = 0) in vec4 aPosition;  // x, y, z, 0
layout(location = 1) in vec4 aWords;     // colour, sizes, life and start, pattern and angle
layout(location = 2) in vec2 aMore;
layout(location = 0) out vec4 vColour;
layout(location = 1) out float vSide;
layout(location = 2) out float vDepth;
out gl_PerVertex { vec4 gl_Position; };

vec4 bezier(const vec4 k[4], float t) {
    const float s = 1.0 - t;
    return k[0] * (s * s * s) + k[1] * (3.0 * s * s * t) + k[2] * (3.0 * s * t * t) + k[3] * (t * t * t);
}

void main() {
    const uint colourWord = floatBitsToUint(aWords.x);
    const uint sizeWord = floatBitsToUint(aWords.y);
    const uint lifeWord = floatBitsToUint(aWords.z);
    const float life = float(lifeWord & 0xFFFFu), start = float(lifeWord >> 16);
    const float age = life > 0.0 ? mod(uScalars.y + start, life) / life : 0.0;
    const vec3 local = bezier(uCentres, age).xyz + aPosition.xyz * bezier(uExtents, age).xyz;
    const vec4 world = vec4(local, 1.0) * uWorld;
    gl_Position = world * uViewProjection;
    vDepth = dot(world.xyz - uPosition.xyz, uDirection.xyz);
    const vec4 bytes = vec4(float(colourWord & 0xFFu), float(colourWord >> 8 & 0xFFu), float(colourWord >> 16 & 0xFFu),
                            float(colourWord >> 24)) / 255.0;
    vColour = bytes * bezier(uColours, age);
    vSide = 2.0 * float(int(sizeWord << 16) >> 16) / 16.0;
}
