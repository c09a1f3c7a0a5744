#include "sampledata/KeyIconSheets.h"

#include <cstring>

namespace nSampleData {

namespace {

// Block letters 3 wide and 5 high, one row a byte (bit 2 the left column).
struct Glyph {
    char c;
    uint8_t rows[5];
};
constexpr Glyph kGlyphs[] = {
    {'0', {7, 5, 5, 5, 7}}, {'1', {2, 6, 2, 2, 7}}, {'2', {7, 1, 7, 4, 7}}, {'3', {7, 1, 7, 1, 7}},
    {'4', {5, 5, 7, 1, 1}}, {'5', {7, 4, 7, 1, 7}}, {'6', {7, 4, 7, 5, 7}}, {'7', {7, 1, 1, 1, 1}},
    {'8', {7, 5, 7, 5, 7}}, {'9', {7, 5, 7, 1, 7}}, {'A', {2, 5, 7, 5, 5}}, {'B', {6, 5, 6, 5, 6}},
    {'C', {7, 4, 4, 4, 7}}, {'D', {6, 5, 5, 5, 6}}, {'E', {7, 4, 6, 4, 7}}, {'F', {7, 4, 6, 4, 4}},
    {'G', {7, 4, 5, 5, 7}}, {'H', {5, 5, 7, 5, 5}}, {'I', {7, 2, 2, 2, 7}}, {'J', {1, 1, 1, 5, 7}},
    {'K', {5, 5, 6, 5, 5}}, {'L', {4, 4, 4, 4, 7}}, {'M', {5, 7, 7, 5, 5}}, {'N', {6, 5, 5, 5, 5}},
    {'O', {7, 5, 5, 5, 7}}, {'P', {7, 5, 7, 4, 4}}, {'Q', {7, 5, 5, 7, 1}}, {'R', {6, 5, 6, 5, 5}},
    {'S', {7, 4, 7, 1, 7}}, {'T', {7, 2, 2, 2, 2}}, {'U', {5, 5, 5, 5, 7}}, {'V', {5, 5, 5, 5, 2}},
    {'W', {5, 5, 7, 7, 5}}, {'X', {5, 5, 2, 5, 5}}, {'Y', {5, 5, 2, 2, 2}}, {'Z', {7, 1, 2, 4, 7}},
};

// The caps' names in the order of the assignable keys.
constexpr const char* kLabels[kKeyIconCount] = {
    "1",   "2",   "3",   "4",   "5",   "6",   "7",   "8",   "9",   "0",   "Q",   "W",   "E",   "R",
    "T",   "Y",   "U",   "I",   "O",   "P",   "A",   "S",   "D",   "F",   "G",   "H",   "J",   "K",
    "L",   "Z",   "X",   "C",   "V",   "B",   "N",   "M",   "F1",  "F2",  "F3",  "F4",  "F5",  "F6",
    "F7",  "F8",  "F9",  "F10", "F11", "SPC", "BS",  "INS", "HOM", "PGU", "PGD", "DEL", "END", "UP",
    "DN",  "LT",  "RT",  "N0",  "N1",  "N2",  "N3",  "N4",  "N5",  "N6",  "N7",  "N8",  "N9",
};

// A letter pixel is kScale texels a side; letters stand kGap texels apart.
constexpr uint32_t kScale = 3, kGap = 3, kRim = 4;
constexpr uint32_t kLetterWidth = 3 * kScale, kLetterHeight = 5 * kScale;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

const Glyph* glyphOf(char c) {
    for (const Glyph& glyph : kGlyphs)
        if (glyph.c == c) return &glyph;
    return nullptr;
}

uint32_t darker(uint32_t colour) {
    const uint32_t r = (colour & 0xFFu) / 2, g = (colour >> 8 & 0xFFu) / 2, b = (colour >> 16 & 0xFFu) / 2;
    return 0xFF000000u | b << 16 | g << 8 | r;
}

// Whether texel (x, y) of a cell is lit by a letter of `label`, centred.
bool letterAt(const std::string& label, uint32_t x, uint32_t y) {
    if (label.empty()) return false;
    const uint32_t width = uint32_t(label.size()) * kLetterWidth + uint32_t(label.size() - 1) * kGap;
    const uint32_t left = (kKeyIconCell - width) / 2, top = (kKeyIconCell - kLetterHeight) / 2;
    if (x < left || y < top || x >= left + width || y >= top + kLetterHeight) return false;
    const uint32_t along = x - left, pitch = kLetterWidth + kGap;
    if (along % pitch >= kLetterWidth) return false;
    const Glyph* glyph = glyphOf(label[along / pitch]);
    if (glyph == nullptr) return false;
    const uint32_t column = (along % pitch) / kScale, row = (y - top) / kScale;
    return (glyph->rows[row] >> (2 - column) & 1u) != 0;
}

}  // namespace

std::string keyIconSheetPath(uint32_t sheet) { return "UI\\0_system\\02_common\\tex\\key_icon_" + std::to_string(sheet); }

std::string keyIconLabel(uint32_t index) { return index < kKeyIconCount ? kLabels[index] : ""; }

int32_t keyIconAt(uint32_t sheet, uint32_t column, uint32_t row) {
    if (column >= kKeyIconSheetCells || row >= kKeyIconSheetCells) return -1;
    if (sheet == 0) return int32_t(row * kKeyIconSheetCells + column);
    const uint32_t index = kKeyIconFirstSheetLast + 1 + column;
    return sheet == 1 && row == 0 && index < kKeyIconCount ? int32_t(index) : -1;
}

uint32_t keyIconFace(uint32_t sheet, uint32_t column, uint32_t row) {
    const uint32_t r = 40 + column * 24, g = 40 + row * 24, b = 100 + sheet * 100;
    return 0xFF000000u | b << 16 | g << 8 | r;
}

uint32_t keyIconTexel(uint32_t sheet, uint32_t x, uint32_t y) {
    const uint32_t column = x / kKeyIconCell, row = y / kKeyIconCell;
    const uint32_t face = keyIconFace(sheet, column, row);
    const int32_t index = keyIconAt(sheet, column, row);
    if (index < 0) return face;
    return iconCapTexel(face, keyIconLabel(uint32_t(index)), x % kKeyIconCell, y % kKeyIconCell);
}

uint32_t iconCapTexel(uint32_t face, const std::string& label, uint32_t x, uint32_t y) {
    if (x < kRim || y < kRim || x >= kKeyIconCell - kRim || y >= kKeyIconCell - kRim) return darker(face);
    return letterAt(label, x, y) ? kWhite : face;
}

std::vector<uint8_t> keyIconSheetTexels(uint32_t sheet) {
    std::vector<uint8_t> texels(size_t(kKeyIconSheetSide) * kKeyIconSheetSide * 4);
    for (uint32_t y = 0; y < kKeyIconSheetSide; ++y) {
        for (uint32_t x = 0; x < kKeyIconSheetSide; ++x) {
            const uint32_t colour = keyIconTexel(sheet, x, y);
            std::memcpy(&texels[(size_t(y) * kKeyIconSheetSide + x) * 4], &colour, 4);
        }
    }
    return texels;
}

}  // namespace nSampleData
