#pragma once
// A device texture for picture tests: `size` x `size` RGBA8 texels (size
// even) whose four quadrants hold one colour each (bytes R, G, B, A from the
// low byte up), given in the order of the texel rows: row 0's left and
// right half, then the last row's left and right half. Texture coordinate
// v = 0 is row 0. The caller releases it.
#include <vector>

#include "render/objects/DrawTexture.h"

namespace nPictureTest {

inline constexpr u32 kFormatRGBA8 = 7;
inline constexpr u32 kPlainTextureFlags = 0x10;

// The quadrant (0-3) that texel (column, row) of a `size` texture lies in.
inline u32 quadrantOf(u32 size, u32 column, u32 row) { return (row >= size / 2 ? 2 : 0) + (column >= size / 2 ? 1 : 0); }

inline nDraw::Texture* makeQuadrantTexture(u32 size, const u32 (&quadrants)[4]) {
    std::vector<u32> texels(size_t(size) * size);
    for (u32 row = 0; row < size; ++row) {
        for (u32 column = 0; column < size; ++column) texels[size_t(row) * size + column] = quadrants[quadrantOf(size, column, row)];
    }
    return nDraw::allocate<nDraw::Texture>(size, size, 1u, 1u, kFormatRGBA8, 0u, kPlainTextureFlags,
                                           static_cast<nDraw::Texture*>(nullptr), static_cast<const void*>(texels.data()));
}

// Channel k (0 red - 3 alpha) of a packed colour, from 0 to 1.
inline f32 channelOf(u32 colour, u32 k) { return f32(colour >> (8 * k) & 0xFF) / 255.0f; }

}  // namespace nPictureTest
