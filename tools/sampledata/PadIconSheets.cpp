#include "sampledata/PadIconSheets.h"

#include <vector>

#include "game/app/AppKeyTable.h"
#include "sampledata/KeyIconSheets.h"
#include "sampledata/OverlayLayouts.h"

namespace nSampleData {

namespace {

// By pad bit: select, the sticks' pushes, start, the cross, the shoulders,
// the four face buttons (up, right, bottom, left), the sticks' directions,
// and bit 24, a second select.
constexpr const char* kBitLabels[nAppKeyTable::PAD_BIT_NUM] = {
    "SEL", "L3", "R3", "ST", "DU", "DR", "DD", "DL", "L1", "R1", "L2", "R2", "Y",
    "B",   "A",  "X",  "LU", "LR", "LD", "LL", "RU", "RR", "RD", "RL", "SEL"};

constexpr uint32_t kCell = 64;

}  // namespace

std::string padIconLabel(uint32_t bit) { return bit < nAppKeyTable::PAD_BIT_NUM ? kBitLabels[bit] : ""; }

std::string padIconCellLabel(uint32_t column, uint32_t row) {
    if (column >= kGuideGridCells || row >= kGuideGridCells) return "";
    // Each texel asks: the cells' names are looked up once.
    static const std::vector<std::string> labels = [] {
        std::vector<std::string> byCell(kGuideGridCells * kGuideGridCells);
        for (uint32_t bit = 0; bit < nAppKeyTable::PAD_BIT_NUM; ++bit) {
            f32 rect[4] = {};
            nAppKeyTable::getButtonIconRect(rect, s32(bit), 0);
            byCell[uint32_t(rect[1]) / kCell * kGuideGridCells + uint32_t(rect[0]) / kCell] = kBitLabels[bit];
        }
        return byCell;
    }();
    return labels[row * kGuideGridCells + column];
}

bool isPadIconTexture(uint32_t texture) { return texture == 17 || texture == 18 || texture == 19; }

uint32_t guideIconTexel(uint32_t texture, uint32_t x, uint32_t y) {
    const uint32_t column = x / kCell, row = y / kCell;
    const uint32_t face = guideIconColour(texture, column, row);
    if (!isPadIconTexture(texture)) return face;
    const std::string label = padIconCellLabel(column, row);
    return label.empty() ? face : iconCapTexel(face, label, x % kCell, y % kCell);
}

}  // namespace nSampleData
