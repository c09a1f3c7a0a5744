#version 450
// A GPU particle record (32 bytes: position, colour bytes, four words) in
// world space; the view block's view-projection (slot 377, the engine's
// row order) takes it to clip space. Every kind fades out between the far
// fade distances of block 791 (words 2 and 3) from the camera.
// With SPRITE (billboard records) the sprite geometry stage expands the
// point: the word at byte 16 holds the size x 256 in its low half, which
// goes on as the sprite's side in world units, and the pattern frame in
// its high half: with a texture and a pattern grid (block 792: origin and
// cell size in texels, columns, pattern count) the sprite shows the
// frame's cell (modulo the count), row by row from the origin; without a
// grid (cell size 0) the whole texture. Points (no name) and line
// ends (LINE) are drawn as they come. With RIBBON (the ribbon strips'
// vertices) the word at byte 16 holds the factor and, in its high half,
// the ribbon's half width, the word at byte 24 the direction bytes (127.5
// x the unit direction along the ribbon) and the float at byte 28 the side
// (-16 or 16): the vertex lies side / 16 half widths from its point along
// normalize(cross(direction, camera direction)); a direction along the
// view leaves it on its point. Every kind hands on its view depth (along
// the camera's direction) and its place from the camera for the fog of the
// pixel stage.
//! resource CB377 cbuffer 0
//! resource CB791 cbuffer 1
//! if SPRITE resource CB792 cbuffer 2
//! input 0 0x7
//! input 1 0xF
//! input 2 0xF
layout(std140, row_major, binding = 0) uniform ViewBlock {
    mat4 uViewProjection;
    vec4 uPosition;   // xyz: camera position, w: near clip
    vec4 uDirection;  // xyz: camera direction, w: target distance
};
layout(std140, binding = 1) uniform FadeBlock {
    vec4 uFade;       // near start, near end, far start, far end
};
#ifdef SPRITE
layout(std140, binding = 2) uniform TextureBlock {
    vec4 uTextureSize;    // width, height, 1 / width, 1 / height
    vec4 uPatternGrid;    // origin x, y, cell size (texels), columns
    vec4 uPatternCount;   // x: the pattern count
};
#endif
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColour;
layout(location = 2) in vec4 aWords;
layout(location = 0) out vec4 vColour;
layout(location = 2) out float vDepth;
layout(location = 5) out vec3 vView;
#ifdef SPRITE
layout(location = 1) out float vSide;
layout(location = 3) out float vAngle;
layout(location = 4) out vec4 vCell;
#endif
out gl_PerVertex { vec4 gl_Position; };
void main() {
    vec3 placed = aPosition;
#ifdef RIBBON
    const uint factorAndWidth = floatBitsToUint(aWords.x);
    const uint directionWord = floatBitsToUint(aWords.z);
    const float halfWidth = float(factorAndWidth >> 16);
    const vec3 direction = vec3(float(int(directionWord << 24) >> 24), float(int(directionWord << 16) >> 24),
                                float(int(directionWord << 8) >> 24)) / 127.5;
    vec3 across = cross(direction, uDirection.xyz);
    const float acrossLength = length(across);
    across = acrossLength > 1e-6 ? across / acrossLength : vec3(0.0);
    placed += across * (aWords.w / 16.0) * halfWidth;
#endif
    gl_Position = vec4(placed, 1.0) * uViewProjection;
    const float range = length(placed - uPosition.xyz);
    const float fadeOut = uFade.w > uFade.z ? 1.0 - smoothstep(uFade.z, uFade.w, range) : 1.0;
    vColour = vec4(aColour.rgb, aColour.a * fadeOut);
    vView = placed - uPosition.xyz;
    vDepth = dot(vView, uDirection.xyz);
#ifdef SPRITE
    vSide = float(floatBitsToUint(aWords.x) & 0xFFFFu) / 256.0;
    vAngle = 0.0;
    vCell = vec4(0.0, 0.0, 1.0, 1.0);
    if (uPatternGrid.z > 0.0 && uTextureSize.x > 0.0) {
        const uint frame = floatBitsToUint(aWords.x) >> 16;
        const uint count = uint(uPatternCount.x), columns = max(uint(uPatternGrid.w), 1u);
        const uint pattern = count > 0u ? frame % count : frame;
        const vec2 first = uPatternGrid.xy + uPatternGrid.z * vec2(float(pattern % columns), float(pattern / columns));
        vCell = vec4(first, first + uPatternGrid.z) * uTextureSize.zwzw;
    }
#endif
}
