#version 450
// A painted-ground blade's vertex (layout 3072, 8 bytes). Bytes 0-2 hold
// the blade root inside its cell's box in 255ths, dequantised by the cell
// block (805: extent, then min with the field offset):
//   root = bytes / 255 x extent + min.
// Byte 3's high nibble is the corner c (0-15): row c of the blade block
// (801: positions with the wind weight in w, normals, tangents, texture
// coordinates, 16 rows each) gives the corner's offset and texture
// coordinates; its low three bits k are the vertex's rung (k / 2 of 0-3).
// Byte 4 turns the offset about y by byte / 256 of a turn, byte 6 scales
// it by byte / 255, and byte 7, the vertex's height capped by the blade's
// own (rung k's share 0, 85, 170, 255, lower for shorter blades), scales
// its height by byte 7 / the rung's share. Byte 5 (the blade's colour,
// 0-1) reaches the pixel as its shade.
// With BILLBOARD the block's rows are already facing the camera (no turn)
// and the texture corner follows the rung and side: u = 1 - (c & 1),
// v = 1 at the root, 0 at the tip.
// The wind: the scene's winds of the cell (545, scene_wind_common.glsl)
// summed at the root, W; a corner of wind weight w (the block row's w)
// moves by w x W / 100, so a wind's amplification is its sway in
// hundredths of a unit.
// Every offset, the wind's too, is scaled by the fade of block 799 row 1
// at the root's distance d from the camera, clamp(A + B d, 0, 1).
// With POINTS (the point map) the vertex is the root itself.
//! resource CB377 cbuffer 0
//! resource CB799 cbuffer 1
//! resource CB805 cbuffer 2
//! if !POINTS resource CB545 cbuffer 3
//! if !POINTS resource CB801 cbuffer 4
//! input 0 0xF uint
//! input 1 0xF uint
layout(std140, row_major, binding = 0) uniform ViewBlock {
    mat4 uViewProjection;
    vec4 uPosition;   // xyz: camera position
    vec4 uDirection;
};
layout(std140, binding = 1) uniform GrassBlock {
    vec4 uGrass[8];   // row 1: fade scale A, fade slope B, begin, end
};
layout(std140, binding = 2) uniform CellBlock {
    vec4 uExtent;
    vec4 uMin;
};
#ifndef POINTS
layout(std140, binding = 4) uniform BladeBlock {
    vec4 uTables[64];
};
#define SCENE_WIND_BINDING 3
#include "scene_wind_common.glsl"
#endif
layout(location = 0) in uvec4 aRoot;
layout(location = 1) in uvec4 aShape;
layout(location = 0) out vec2 vCoord;
layout(location = 1) out float vShade;
out gl_PerVertex { vec4 gl_Position; float gl_PointSize; };

void main() {
    const vec3 box = vec3(aRoot.xyz) / 255.0;
    const vec3 root = box * uExtent.xyz + uMin.xyz;
    gl_PointSize = 1.0;
#ifdef POINTS
    gl_Position = vec4(root, 1.0) * uViewProjection;
    vCoord = box.xz;
    vShade = 1.0;
#else
    const uint corner = (aRoot.w >> 4) & 15u;
    const uint rung = (corner & 7u) >> 1;
    const vec4 shape = uTables[corner];
    vec3 offset = shape.xyz * (float(aShape.z) / 255.0);
    if (rung > 0u) offset.y *= float(aShape.w) / (85.0 * float(rung));
#ifdef BILLBOARD
    vCoord = vec2((corner & 1u) != 0u ? 0.0 : 1.0, rung == 3u ? 0.0 : 1.0);
#else
    const float turn = float(aShape.x) / 256.0 * 6.2831855;
    const float c = cos(turn), s = sin(turn);
    offset = vec3(offset.x * c + offset.z * s, offset.y, offset.z * c - offset.x * s);
    vCoord = uTables[48u + corner].xy;
#endif
    const float fade = clamp(uGrass[1].x + uGrass[1].y * distance(root, uPosition.xyz), 0.0, 1.0);
    const vec3 wind = shape.w * windAt(root) * 0.01;
    gl_Position = vec4(root + (offset + wind) * fade, 1.0) * uViewProjection;
    vShade = float(aShape.y) / 255.0;
#endif
}
