#pragma once
// The sample keyboard icon sheets: grids of 64-pixel key caps, 8 a side.
// Keyboard icon index i (0-68, the order of the assignable keys) sits on
// the first sheet at column i % 8, row i / 8 up to index 62, and on the
// second sheet at column i - 63 of row 0. Each cap is a flat face of a
// colour no other cell has, a darker rim and the key's name in white block
// letters, so a person reads the key and a test computes every texel.
#include <cstdint>
#include <string>
#include <vector>

namespace nSampleData {

inline constexpr uint32_t kKeyIconCell = 64;
inline constexpr uint32_t kKeyIconSheetCells = 8;
inline constexpr uint32_t kKeyIconSheetSide = kKeyIconCell * kKeyIconSheetCells;
inline constexpr uint32_t kKeyIconSheetNum = 2;
inline constexpr uint32_t kKeyIconCount = 69;
inline constexpr uint32_t kKeyIconFirstSheetLast = 62;

std::string keyIconSheetPath(uint32_t sheet);
// The name on the cap of keyboard icon `index`; "" outside 0-68.
std::string keyIconLabel(uint32_t index);
// The keyboard icon index shown at cell (column, row) of `sheet`; -1 for
// a cell no key uses.
int32_t keyIconAt(uint32_t sheet, uint32_t column, uint32_t row);
// The cap's face colour as 0xAABBGGRR.
uint32_t keyIconFace(uint32_t sheet, uint32_t column, uint32_t row);
// Texel (x, y) of a 64-pixel cap of face colour `face` (0xAABBGGRR) with
// `label` on it: the darker rim, the face and the name's white block
// letters (digits and capitals), centred. The pad sheets draw theirs alike.
uint32_t iconCapTexel(uint32_t face, const std::string& label, uint32_t x, uint32_t y);
// Texel (x, y) of `sheet` as 0xAABBGGRR; unused cells are the face alone.
uint32_t keyIconTexel(uint32_t sheet, uint32_t x, uint32_t y);
// The whole sheet, RGBA rows from the top.
std::vector<uint8_t> keyIconSheetTexels(uint32_t sheet);

}  // namespace nSampleData
