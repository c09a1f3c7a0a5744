#pragma once
// The scene kx_viewer_check adds to the viewer area, shared with the test
// that checks its presented frames: a quad QUAD_DISTANCE in front of the
// free camera, 2 x QUAD_HALF wide, of a 4 x 4 texture whose inner 2 x 2
// texels share one colour (so the quad's centre samples it whatever the
// filter) inside a ring of others, times the vertex colour.
#include "platform/types.h"

namespace nViewerScene {

inline constexpr u32 TEXTURE_SIZE = 4;
inline constexpr u32 CENTRE_TEXEL = 0xFF8C6446;  // bytes R, G, B, A: 70, 100, 140
inline constexpr u32 RING_TEXELS[2] = {0xFF2050E0, 0xFFD0A020};
inline constexpr u32 QUAD_COLOUR = 0xFFB4C8E6;  // 230, 200, 180
inline constexpr f32 QUAD_DISTANCE = 200.0f;
inline constexpr f32 QUAD_HALF = 30.0f;
inline constexpr u32 QUAD_LINE = 2;
// The scene's main target, where opaque draws go.
inline constexpr u32 QUAD_KIND = 12;

inline constexpr u32 texel(u32 x, u32 y) {
    const bool inner = x >= 1 && x <= 2 && y >= 1 && y <= 2;
    return inner ? CENTRE_TEXEL : RING_TEXELS[(x + y) & 1];
}

}  // namespace nViewerScene
