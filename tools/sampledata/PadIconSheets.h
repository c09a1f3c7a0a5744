#pragma once
// The button-guide layout's icon textures 17-21 (OverlayLayouts.h), grids
// of 64-pixel cells. The pad sheets (17, 19 and 18, which pad input shows)
// draw a cap in every cell the pad bits' icon table names: the cell's flat
// colour (guideIconColour) as its face, a darker rim and the bit's short
// name in white block letters ("A", "L1", "SEL", "DU" for the cross's up,
// "LR" for the left stick's right...), so a person reads which button a
// guide shows and a test computes every texel; the cells no bit uses are
// the face alone. The key textures 20 and 21 stay flat cells.
#include <cstdint>
#include <string>

namespace nSampleData {

// The short name on pad bit `bit`'s cap (bits 0-24); "" outside.
std::string padIconLabel(uint32_t bit);
// The name on cell (column, row) of the pad sheets, as the icon table of
// pad layout 0 places the bits; "" for a cell no bit uses.
std::string padIconCellLabel(uint32_t column, uint32_t row);
bool isPadIconTexture(uint32_t texture);
// Texel (x, y) of guide icon texture `texture` as 0xAABBGGRR.
uint32_t guideIconTexel(uint32_t texture, uint32_t x, uint32_t y);

}  // namespace nSampleData
