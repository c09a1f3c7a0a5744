#pragma once
// Checks and converts a shader package image in place. The check walks every
// record the conversion will touch and refuses the image unless
//   - 1 <= n <= 4096 and the object table lies inside the image;
//   - every offset plus the size of what it reaches lies inside the image,
//     before the string table (which runs to the image's end);
//   - every string ends inside the string table;
//   - no two records (objects, record lists, values, expression nodes, slot
//     lists, default data) share a byte, and no string field of a value is
//     met twice, so converting can never change what the check read;
//   - recursion through members, structure values and expression nodes stays
//     within fixed depths, and the whole walk within a step budget.
// Only a checked image is converted; conversion turns every offset into a
// pointer (0 into null) and touches nothing the check did not reach.
#include "platform/types.h"

namespace nShader {

inline constexpr u32 IMAGE_MAGIC = 0x0058464D;  // "MFX" and a zero byte
inline constexpr u16 IMAGE_VERSION = 53;
inline constexpr u16 IMAGE_SECOND_VERSION = 36;
inline constexpr u32 IMAGE_HEADER_SIZE = 24;
inline constexpr u32 MAX_OBJECTS = 4096;

// Magic and both versions; false for an image shorter than its header.
bool hasImageHeader(const u8* image, u64 size);
// The check; reads only.
bool checkImage(u8* image, u64 size);
// Converts an image that checkImage accepted.
void convertImage(u8* image, u64 size);

}  // namespace nShader
