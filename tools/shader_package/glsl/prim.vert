#version 450
// A primitive vertex in world space: the view block's view-projection
// (slot 377, in the engine's row order) takes it to clip space. The normal
// the lighting is evaluated at faces the camera: the negated camera
// direction of the view block.
// With SCREEN (the screen pass, kind 23: slot 2514 at 2515) the position is
// in pixels of viewport 0, mapped through the screen block (slot 688, words
// 0-3: 1/(R-L), -1/(B-T), -1/(R-L), 1/(B-T)), and the texture coordinates
// are the texel column and row packed in the fifth word, scaled by the
// texture's inverse size (slot 689).
// With DECAL (the decal vertex format of batch kind 15, and the particle
// polygons' vertices of classes 3 and 19 with second state word bit 22:
// world positions, 4.12 coordinates, signed-byte normal and tangent) the
// texture coordinates are signed 16-bit numbers, 4096 to 1, read
// normalised (the number over 32767). The 2D effects' ribbons (vertex type
// 9 with a texture record) come in the same format, in the screen pass too (SCREEN
// with DECAL: pixel positions, the same coordinates).
// With BILLBOARD (the world billboards of vertex formats 4 and 20) the four
// vertices of a quad share the particle's centre and carry their corner in
// whole world units in the 16-bit words at bytes 26 and 28 and their angle
// in the signed 16-bit word at byte 24 (4096 a turn); the corner, turned by
// the angle about the view axis, is expanded in the camera's plane: a world
// vector along the camera's right or up axis reaches clip space as that
// axis's column length of the view-projection (the projections keep x and
// y apart from depth).
// With PARTICLE_BILLBOARD (the particle billboards: vertex types 4 and 20
// with bit 22 of the second state word) bytes 16-31 are four words: the
// corner's U and V in texels, the kind value and factor, the size (8.8)
// and angle (12 bits, 4096 a turn), the corner bytes in units of 4 texels
// (y upward), the vertex value and the pattern. A corner of c units at
// size s lies 4 c s / 64 world units from the centre along the camera's
// right and up axes, turned by the angle about the view axis; the texels
// go to the pixel stage, which divides them by the texture's size.
// With RIBBON (the particle ribbons: vertex type 2) bytes 16-31 are four
// words: U and V (signed 16-bit), the kind value and factor, the side
// offset (signed 16-bit, 1/16 world units: 16 x the ribbon's half width,
// negative on vertex 0) and the direction bytes (127.5 x the unit ribbon
// direction) with the pattern. A vertex lies at its point plus side / 16
// world units along S = normalize(cross(direction, camera direction)): seen
// by a camera looking down -Z at a ribbon running along +X, S is +Y, so
// vertex 1 lies above the point and vertex 0 below it. A direction parallel
// to the view (or a one-point ribbon's zero direction) leaves the vertex on
// its point. With RIBBON_CELL (second state word bit 22) U and V are texels
// for the pixel stage; without, they are the run encoding
// 0x8001 + 256 t, taken back to t = (value + 32767) / 256 texture units.
// With SPRITE2D (vertex type 13: the 2D effects' sprites and the lens
// flares' elements) the fifth word holds the corner's U and V in texels,
// handed to the pixel stage, and bytes 24-31 are two words: the size (8.8)
// and angle (12 bits, 4096 a turn), then the corner bytes (in units of 4
// texels, y upward), the vertex value and the constant byte. A flare
// element (constant byte 16) carries its centre in pixels of the viewport
// (block 688, as the screen pass maps it, at depth z) and every corner
// that centre: a corner of c units at size s lies 4 c s pixels from it,
// turned by the angle as the 2D sprites turn theirs (y downward). The 2D
// sprites place their corners themselves (constant byte 0) and keep the
// view-projection. With
// STRIP2D (their strips, vertex type 10) bytes 16-31 are four words: the
// texels, the kind value and factor, the side offset (signed 16-bit, 16 x
// the strip's half width, negative on the second vertex of a point) with the
// direction bytes (127.5 x the unit direction along the strip), and the
// side byte; a vertex lies at its point plus side / 16 units across the
// direction, turned a quarter to the left in the plane of the screen; with
// SCREEN too (their screen pass), in pixels before the screen mapping.
// With PARABOLOID (the environment maps' paraboloid halves: slot 1064 at
// 1869) the view (block 377 words 28-43) takes the vertex to view space,
// where paraboloid_place.glsl places it with the depth terms of block 657.
//! resource CB377 cbuffer 0
//! if PARABOLOID resource CB657 cbuffer 1
//! if SCREEN resource CB688 cbuffer 1
//! if SPRITE2D,!SCREEN resource CB688 cbuffer 1
//! if SCREEN resource CB689 cbuffer 2
//! input 0 0x7
//! input 1 0xF
//! if !BILLBOARD,!PARTICLE_BILLBOARD,!RIBBON,!STRIP2D,!SPRITE2D input 2 0x3
//! if SPRITE2D input 2 0xF
//! if BILLBOARD input 2 0xF
//! if PARTICLE_BILLBOARD input 2 0xF
//! if RIBBON input 2 0xF
//! if STRIP2D input 2 0xF
layout(std140, row_major, binding = 0) uniform ViewBlock {
    mat4 uViewProjection;
    vec4 uPosition;   // xyz: camera position, w: near clip
    vec4 uDirection;  // xyz: camera direction, w: target distance
#ifdef PARABOLOID
    vec4 uLogDepth;
    mat4 uView;
#endif
};
#ifdef PARABOLOID
layout(std140, binding = 1) uniform DepthTermsBlock { vec4 uDepthTerms; };
#endif
#if defined(SCREEN) || defined(SPRITE2D)
layout(std140, binding = 1) uniform ScreenBlock {
    vec4 uViewportScale;
};
#endif
#ifdef SCREEN
layout(std140, binding = 2) uniform TexelBlock {
    vec4 uInverseSize;
};
#endif
#ifdef PARABOLOID
#include "paraboloid_place.glsl"
#endif
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColour;
#if defined(BILLBOARD) || defined(PARTICLE_BILLBOARD) || defined(RIBBON) || defined(STRIP2D) || defined(SPRITE2D)
// The layout joins bytes 16-31 into one element of four words.
layout(location = 2) in vec4 aCoordAndCorner;
#define aCoord aCoordAndCorner.xy
#define aCorner aCoordAndCorner.zw
#else
layout(location = 2) in vec2 aCoord;
#endif
layout(location = 0) out vec4 vColour;
layout(location = 1) out vec2 vCoord;
layout(location = 2) out vec3 vNormal;
out gl_PerVertex { vec4 gl_Position; };
void main() {
#ifdef STRIP2D
    const uint widthWord = floatBitsToUint(aCorner.x);
    const float across = float(int(widthWord << 16) >> 16) / 16.0;
    const vec2 along = vec2(float(int(widthWord << 8) >> 24), float(int(widthWord) >> 24)) / 127.5;
    const vec3 placed = vec3(aPosition.xy + vec2(-along.y, along.x) * across, aPosition.z);
#else
    const vec3 placed = aPosition;
#endif
#ifdef SCREEN
    // x / (R - L) - (R - L - x) / (R - L), and the same downwards for y.
    const vec2 size = vec2(1.0 / uViewportScale.x, -1.0 / uViewportScale.y);
    const vec2 clip = placed.xy * uViewportScale.xy + (size - placed.xy) * uViewportScale.zw;
    gl_Position = vec4(clip, placed.z, 1.0);
#ifdef DECAL
    vCoord = aCoord * (32767.0 / 4096.0) + uInverseSize.xy * 0.0;
#else
    const uint texel = floatBitsToUint(aCoord.x);
    vCoord = vec2(float(texel & 0xFFFFu), float(texel >> 16)) * uInverseSize.xy;
#endif
    vNormal = vec3(0.0, 0.0, 1.0);
#elif defined(PARABOLOID)
    gl_Position = paraboloidClip((vec4(aPosition, 1.0) * uView).xyz, uDepthTerms.xy);
    vCoord = aCoord;
    vNormal = -uDirection.xyz;
#else
    gl_Position = vec4(aPosition, 1.0) * uViewProjection;
#ifdef BILLBOARD
    // Bytes 24-27 hold the angle and corner X, bytes 28-31 corner Y and the value.
    const uint angleAndX = floatBitsToUint(aCorner.x);
    const uint yAndValue = floatBitsToUint(aCorner.y);
    const vec2 corner = vec2(float(int(angleAndX) >> 16), float(int(yAndValue << 16) >> 16));
    const float cornerAngle = float(int(angleAndX << 16) >> 16) * (6.28318530718 / 4096.0);
    const float cc = cos(cornerAngle), cs = sin(cornerAngle);
    const vec2 cornerTurned = vec2(corner.x * cc - corner.y * cs, corner.x * cs + corner.y * cc);
    const vec2 axisScale = vec2(length(uViewProjection[0].xyz), length(uViewProjection[1].xyz));
    gl_Position.xy += cornerTurned * axisScale;
#endif
#ifdef DECAL
    vCoord = aCoord * (32767.0 / 4096.0);
#else
    vCoord = aCoord;
#endif
    vNormal = -uDirection.xyz;
#ifdef PARTICLE_BILLBOARD
    const uint texels = floatBitsToUint(aCoord.x);
    const uint sizeAndAngle = floatBitsToUint(aCorner.x);
    const uint cornerWord = floatBitsToUint(aCorner.y);
    const float size = float(sizeAndAngle & 0xFFFFu) / 256.0;
    const float angle = float((sizeAndAngle >> 16) & 0xFFFu) * (6.28318530718 / 4096.0);
    const vec2 units = vec2(float(int(cornerWord << 24) >> 24), float(int(cornerWord << 16) >> 24));
    const vec2 offset = units * (4.0 * size / 64.0);
    const float c = cos(angle), s = sin(angle);
    const vec2 turned = vec2(offset.x * c - offset.y * s, offset.x * s + offset.y * c);
    const vec2 axes = vec2(length(uViewProjection[0].xyz), length(uViewProjection[1].xyz));
    gl_Position.xy += turned * axes;
    vCoord = vec2(float(texels & 0xFFFFu), float(texels >> 16));
#endif
#ifdef RIBBON
    const uint coords = floatBitsToUint(aCoord.x);
    const uint sideWord = floatBitsToUint(aCorner.x);
    const uint directionWord = floatBitsToUint(aCorner.y);
    const float side = float(int(sideWord << 16) >> 16) / 16.0;
    const vec3 direction = vec3(float(int(directionWord << 24) >> 24), float(int(directionWord << 16) >> 24),
                                float(int(directionWord << 8) >> 24)) / 127.5;
    vec3 across = cross(direction, uDirection.xyz);
    const float acrossLength = length(across);
    across = acrossLength > 1e-6 ? across / acrossLength : vec3(0.0);
    gl_Position = vec4(aPosition + across * side, 1.0) * uViewProjection;
    const vec2 uv = vec2(float(int(coords << 16) >> 16), float(int(coords) >> 16));
#ifdef RIBBON_CELL
    vCoord = uv;
#else
    vCoord = (uv + 32767.0) / 256.0;
#endif
#endif
#if defined(SPRITE2D) || defined(STRIP2D)
    const uint texelWord = floatBitsToUint(aCoord.x);
    vCoord = vec2(float(texelWord & 0xFFFFu), float(texelWord >> 16));
#endif
#ifdef SPRITE2D
    const uint cornerWord = floatBitsToUint(aCorner.y);
    if ((cornerWord >> 24) == 16u) {
        const uint sizeAndAngle = floatBitsToUint(aCorner.x);
        const float size = float(sizeAndAngle & 0xFFFFu) / 256.0;
        const float angle = float((sizeAndAngle >> 16) & 0xFFFu) * (6.28318530718 / 4096.0);
        const vec2 units = vec2(float(int(cornerWord << 24) >> 24), -float(int(cornerWord << 16) >> 24));
        const vec2 offset = units * (4.0 * size);
        const float c = cos(angle), s = sin(angle);
        const vec2 pixel = aPosition.xy + vec2(offset.x * c - offset.y * s, offset.x * s + offset.y * c);
        const vec2 extent = vec2(1.0 / uViewportScale.x, -1.0 / uViewportScale.y);
        gl_Position = vec4(pixel * uViewportScale.xy + (extent - pixel) * uViewportScale.zw, aPosition.z, 1.0);
    }
#endif
#ifdef STRIP2D
    gl_Position = vec4(placed, 1.0) * uViewProjection;
#endif
#endif
    vColour = aColour;
}
