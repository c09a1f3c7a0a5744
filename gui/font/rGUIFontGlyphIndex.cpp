// The glyph index of a loaded font and the search it is filled from.
#include <algorithm>
#include <cstring>

#include "gui/font/rGUIFont.h"

const rGUIFont::Glyph* rGUIFont::searchGlyph(u32 code) const {
    if (mGlyphCount == 0) return nullptr;
    if (code < mpGlyphs[0].Code || code > mpGlyphs[mGlyphCount - 1].Code) return nullptr;
    s64 low = 0;
    s64 high = s64{mGlyphCount} - 1;
    while (low <= high) {
        const s64 middle = low + (high - low) / 2;
        const u32 found = mpGlyphs[middle].Code;
        if (found == code) return &mpGlyphs[middle];
        if (code > found) {
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    return low < s64{mGlyphCount} && mpGlyphs[low].Code == code ? &mpGlyphs[low] : nullptr;
}

// Blocks up to the last indexed code's; one table for each block that holds
// a glyph (the table is sorted, so a block's glyphs follow each other). Each
// code's entry is the search's answer, so that of equal codes the index
// names the glyph the search names.
void rGUIFont::buildGlyphIndex() {
    releaseGlyphIndex();
    if (mGlyphCount == 0 || mGlyphCount >= NO_ENTRY || mpGlyphs[0].Code > GLYPH_INDEX_LAST_CODE) return;
    const u32 lastCode = std::min(mpGlyphs[mGlyphCount - 1].Code, GLYPH_INDEX_LAST_CODE);
    u32 indexed = 0;
    u32 tables = 0;
    for (; indexed < mGlyphCount && mpGlyphs[indexed].Code <= lastCode; ++indexed) {
        const u32 block = mpGlyphs[indexed].Code >> GLYPH_BLOCK_BITS;
        if (indexed == 0 || block != mpGlyphs[indexed - 1].Code >> GLYPH_BLOCK_BITS) ++tables;
    }
    const u32 blocks = (lastCode >> GLYPH_BLOCK_BITS) + 1;
    mpGlyphBlocks = static_cast<u16*>(allocData(u64{blocks} * sizeof(u16)));
    mpGlyphTables = static_cast<u16*>(allocData(u64{tables} * GLYPH_BLOCK_SIZE * sizeof(u16)));
    if (mpGlyphBlocks == nullptr || mpGlyphTables == nullptr) {
        releaseGlyphIndex();
        return;
    }
    mGlyphBlockCount = blocks;
    // NO_ENTRY in every byte pair.
    std::memset(mpGlyphBlocks, 0xFF, blocks * sizeof(u16));
    std::memset(mpGlyphTables, 0xFF, tables * GLYPH_BLOCK_SIZE * sizeof(u16));
    u32 nextTable = 0;
    for (u32 i = 0; i < indexed; ++i) {
        const u32 code = mpGlyphs[i].Code;
        if (i != 0 && code == mpGlyphs[i - 1].Code) continue;
        u16& table = mpGlyphBlocks[code >> GLYPH_BLOCK_BITS];
        if (table == NO_ENTRY) table = static_cast<u16>(nextTable++);
        const u32 entry = u32{table} << GLYPH_BLOCK_BITS | (code & (GLYPH_BLOCK_SIZE - 1));
        mpGlyphTables[entry] = static_cast<u16>(searchGlyph(code) - mpGlyphs);
    }
}

void rGUIFont::releaseGlyphIndex() {
    freeBlock(mpGlyphBlocks);
    freeBlock(mpGlyphTables);
    mGlyphBlockCount = 0;
}
