#version 450
// An infinite particle (the packed 32-byte record): its position is a point
// of the box about the centre curve, x, y and z (signed 16-bit, -1 to 1)
// times the extent curve, taken to world space by the node's matrix (block
// 843, row vectors) and to clip space by the view-projection (slot 377).
// The curves of block 843 (centre, extent, colour: four keys each) are
// evaluated at the particle's age over its life: the running time (scalar
// 1) plus the particle's start (bytes 18-19), modulo its life (bytes 16-17;
// 0 keeps the first key). Slot 2864 picks their form: a cubic Bezier over
// the keys (2866, the node's curve form 0) or, with FOUR_KEY (2865), the
// cubic through the four keys at ages 0, 1/3, 2/3 and 1, as the node's
// other form draws on the CPU. The colour is the record's colour bytes
// times the colour curve; the sprite's side is twice the halved size at
// bytes 12-13, in 1/16 world units, turned by the angle byte (byte 21,
// 20.292255 steps a radian: the packing truncates a + 127.5 steps, so byte
// 127 holds the angles within half a step of no turn); its view depth and
// its place from the camera go on for the fog. With TEXTURE (slot 2875 bound to 2876) block 844 (the texture's
// size, the pattern grid's rectangle in texture coordinates, its rows,
// columns and pattern count as words) gives the sprite a cell of the grid,
// counted row by row, by the pattern mode (slot 2877): at its default the
// first cell; PATTERN_OWN (2878) the particle's pattern (byte 20) modulo the
// count; PATTERN_LIFE (2879) that pattern advanced once through the count
// over the particle's life, (pattern + trunc(age x count)) modulo the count.
// Without a texture the cell is unused.
//! resource CB377 cbuffer 0
//! resource CB843 cbuffer 1
//! if TEXTURE resource CB844 cbuffer 2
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
#ifdef TEXTURE
layout(std140, binding = 2) uniform CellBlock {
    vec4 uTextureSize;  // width, height, 1 / width, 1 / height
    vec4 uGrid;         // u0, v0, u1, v1 of the pattern grid
    uvec4 uGridWords;   // rows, columns, pattern count, -
};
#endif
layout(location = 0) in vec4 aPosition;  // x, y, z, 0
layout(location = 1) in vec4 aWords;     // colour, sizes, life and start, pattern and angle
layout(location = 2) in vec2 aMore;
layout(location = 0) out vec4 vColour;
layout(location = 1) out float vSide;
layout(location = 2) out float vDepth;
layout(location = 3) out float vAngle;
layout(location = 4) out vec4 vCell;
layout(location = 5) out vec3 vView;
out gl_PerVertex { vec4 gl_Position; };

vec4 curve(const vec4 k[4], float t) {
#ifdef FOUR_KEY
    // The Lagrange basis of the keys at 0, 1, 2 and 3, at s = 3t.
    const float s = 3.0 * t;
    const vec4 p = vec4(1.0, s, s * s, s * s * s);
    return k[0] * dot(p, vec4(1.0, -1.8333334, 1.0, -0.16666667)) + k[1] * dot(p, vec4(0.0, 3.0, -2.5, 0.5)) +
           k[2] * dot(p, vec4(0.0, -1.5, 2.0, -0.5)) + k[3] * dot(p, vec4(0.0, 0.33333334, -0.5, 0.16666667));
#else
    const float s = 1.0 - t;
    return k[0] * (s * s * s) + k[1] * (3.0 * s * s * t) + k[2] * (3.0 * s * t * t) + k[3] * (t * t * t);
#endif
}

void main() {
    const uint colourWord = floatBitsToUint(aWords.x);
    const uint sizeWord = floatBitsToUint(aWords.y);
    const uint lifeWord = floatBitsToUint(aWords.z);
    const uint patternWord = floatBitsToUint(aWords.w);
    const float life = float(lifeWord & 0xFFFFu), start = float(lifeWord >> 16);
    const float age = life > 0.0 ? mod(uScalars.y + start, life) / life : 0.0;
    const vec3 local = curve(uCentres, age).xyz + aPosition.xyz * curve(uExtents, age).xyz;
    const vec4 world = vec4(local, 1.0) * uWorld;
    gl_Position = world * uViewProjection;
    vView = world.xyz - uPosition.xyz;
    vDepth = dot(vView, uDirection.xyz);
    const vec4 bytes = vec4(float(colourWord & 0xFFu), float(colourWord >> 8 & 0xFFu), float(colourWord >> 16 & 0xFFu),
                            float(colourWord >> 24)) / 255.0;
    vColour = bytes * curve(uColours, age);
    vSide = 2.0 * float(int(sizeWord << 16) >> 16) / 16.0;
    vAngle = (float(patternWord >> 8 & 0xFFu) - 127.0) / 20.292255;
    vCell = vec4(0.0, 0.0, 1.0, 1.0);
#ifdef TEXTURE
    const uint columns = max(uGridWords.y, 1u), rows = max(uGridWords.x, 1u);
#if defined(PATTERN_OWN)
    const uint pattern = uGridWords.z > 0u ? (patternWord & 0xFFu) % uGridWords.z : 0u;
#elif defined(PATTERN_LIFE)
    const uint advanced = (patternWord & 0xFFu) + uint(age * float(uGridWords.z));
    const uint pattern = uGridWords.z > 0u ? advanced % uGridWords.z : 0u;
#else
    const uint pattern = 0u;
#endif
    const vec2 cell = (uGrid.zw - uGrid.xy) / vec2(float(columns), float(rows));
    const vec2 first = uGrid.xy + cell * vec2(float(pattern % columns), float(pattern / columns));
    vCell = vec4(first, first + cell);
#endif
}
