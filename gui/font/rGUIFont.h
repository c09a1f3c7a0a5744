#pragma once
// rGUIFont: a bitmap font for GUI text ("gfd"): one glyph record per
// character code (sorted by code), a table of vertical-writing variants, a
// small table of vertical offsets and the font-wide metrics. A static font
// draws from texture pages loaded as "tex" resources; a dynamic font has
// cache textures that glyph images are copied into from their pages, a few
// per frame, by the GUI system's upload queue.
//
// Every count, size and index of a file is checked before it is used: the
// tables must lie inside the file, the glyph table must be sorted (the search
// relies on it), and the cache description must name a size of the table and
// a format the draw layer knows.
//
// Text analysis looks a glyph up for every character, so a load also builds
// a glyph index: the Unicode range in blocks of 256 codes, each block that
// holds a glyph a table of glyph numbers. It answers what the search answers
// (it is filled from the search); codes past Unicode, fonts too large for
// 16-bit glyph numbers and fonts whose index could not be allocated use the
// search.
#include "app/resource/cResource.h"

class KxBinaryReader;
class KxBoundedReader;
class rTexture;
namespace nDraw {
class Texture;
}

class rGUIFont : public cResource {
    KX_DECLARE_CLASS(rGUIFont)

public:
    static constexpr u32 MAGIC = 0x00444647;  // "GFD\0"
    static constexpr u32 VERSION = 0x00011107;
    static constexpr u32 HEADER_SIZE = 56;
    static constexpr u32 GLYPH_SIZE = 36;
    static constexpr u32 CACHE_ENTRY_SIZE = 12;
    static constexpr u32 CACHE_SIZE_NUM = 14;
    // The texture index of a glyph's location has eight bits.
    static constexpr u32 MAX_PAGES = 256;
    // Cache entries link by 16-bit indexes, 0xFFFF ending a list.
    static constexpr u32 MAX_DYNAMIC_GLYPHS = 0xFFFF;
    static constexpr u32 NO_ENTRY = 0xFFFF;

    // Attribute word bits.
    static constexpr u32 ATTR_DYNAMIC = 1u << 0;
    static constexpr u32 ATTR_EVEN_INTERVALS = 1u << 1;
    static constexpr u32 ATTR_INSERT_SPACE = 1u << 2;
    static constexpr u32 ATTR_RENAME_TEXTURE = 1u << 3;
    static constexpr u32 ATTR_UPLOAD_PENDING = 1u << 31;

    // Glyph flag bits.
    static constexpr u32 GLYPH_OFFSET_MASK = 0xF;
    static constexpr u32 GLYPH_RESIDENT = 1u << 4;
    static constexpr u32 GLYPH_UPLOAD_PENDING = 1u << 5;
    static constexpr u32 GLYPH_NO_IMAGE = 1u << 6;
    static constexpr u32 GLYPH_VERTICAL_MASK = 0x180;
    static constexpr u32 GLYPH_VERTICAL_TURNED = 0x080;
    static constexpr u32 GLYPH_VERTICAL_VARIANT = 0x100;
    static constexpr u32 GLYPH_VARIANT_SHIFT = 12;
    static constexpr u32 GLYPH_VARIANT_MASK = 0xFFFF;

    // The glyph index's blocks of codes, and the last code it covers.
    static constexpr u32 GLYPH_BLOCK_BITS = 8;
    static constexpr u32 GLYPH_BLOCK_SIZE = 1u << GLYPH_BLOCK_BITS;
    static constexpr u32 GLYPH_INDEX_LAST_CODE = 0x10FFFF;

    // Upload states.
    enum UploadState : u32 { UPLOAD_IDLE, UPLOAD_FIND_PAGE, UPLOAD_REQUEST_PAGE, UPLOAD_WAIT_PAGE, UPLOAD_COPY };

    // One character, the same 36 bytes in memory and in the file.
    struct Glyph {
        u32 Code;
        f32 Width;
        f32 Height;
        f32 OffsetX;
        f32 OffsetY;
        f32 AdvanceX;
        f32 AdvanceY;
        u32 Location;  // bits 0-7 texture index, 8-19 x, 20-31 y (texels)
        u32 Flags;

        u32 getTextureIndex() const { return Location & 0xFF; }
        u32 getX() const { return (Location >> 8) & 0xFFF; }
        u32 getY() const { return Location >> 20; }
        u32 getOffsetIndex() const { return Flags & GLYPH_OFFSET_MASK; }
        u32 getVerticalForm() const { return Flags & GLYPH_VERTICAL_MASK; }
        u32 getVariantIndex() const { return (Flags >> GLYPH_VARIANT_SHIFT) & GLYPH_VARIANT_MASK; }
    };
    static_assert(sizeof(Glyph) == GLYPH_SIZE);

    // The cache record of glyph n of a dynamic font (12 bytes, as in the file).
    struct CacheEntry {
        u32 mSource;  // bits 0-7 the source page, 8-19 x, 20-31 y in that page
        u16 mGlyph;
        u16 mReserved;
        u16 mLink;
        u16 mNext;  // next entry of the same pending list, NO_ENTRY ends it
    };
    static_assert(sizeof(CacheEntry) == CACHE_ENTRY_SIZE);

    // Width and height of the cache textures by DynamicTextureSize.
    static const u16 CACHE_SIZES[CACHE_SIZE_NUM][2];

    rGUIFont();
    ~rGUIFont() override;

    void buildPropertyList(KxPropertyList& list) override;
    const char* getExtension() override { return "gfd"; }
    bool postLoad() override { return true; }
    bool load(KxStream& stream) override;
    bool save(KxStream& stream) override;
    void unload() override { releaseData(); }
    virtual void releaseData();
    // The cache texture (dynamic) or page texture (static) of a glyph's
    // texture index, or null.
    virtual nDraw::Texture* getTexture(u32 index) const;
    virtual void* allocData(u64 size);
    virtual void freeData(void* block);

    // The glyph of a character code, or null: through the glyph index.
    const Glyph* findGlyph(u32 code) const {
        const u32 block = code >> GLYPH_BLOCK_BITS;
        if (mpGlyphBlocks == nullptr || block >= mGlyphBlockCount) return searchGlyph(code);
        const u32 table = mpGlyphBlocks[block];
        if (table == NO_ENTRY) return nullptr;
        const u32 glyph = mpGlyphTables[table << GLYPH_BLOCK_BITS | (code & (GLYPH_BLOCK_SIZE - 1))];
        return glyph == NO_ENTRY ? nullptr : &mpGlyphs[glyph];
    }
    // The same answer by a binary search of the glyph table.
    const Glyph* searchGlyph(u32 code) const;
    // True while the loaded glyph table has its index.
    bool hasGlyphIndex() const { return mpGlyphBlocks != nullptr; }
    // One step of the dynamic upload; true when no upload is pending.
    bool updateDynamicTexture();
    // Marks glyph `index` of a dynamic font for copying from its cache
    // entry's source page into the cell its location names, and starts an
    // upload run; the caller queues the font with the GUI system. False
    // for a static font or an index out of range.
    bool requestUpload(u32 index);
    // Marks every resident glyph of a dynamic font for copying from its
    // cache entry's source page, once a load and again once its cache
    // textures were made anew: the file names glyphs resident that the fresh
    // cache textures do not hold yet. The glyphs stay usable (an image
    // arrives in a later frame) and the run copies them all in one step; the
    // caller queues the font with the GUI system. False when nothing was
    // marked.
    bool requestCacheFill();

    // The page name of page `index` from the base name and the suffix
    // ("%s_%02d%s"), cut to `capacity`.
    void formatPageName(char* out, u32 capacity, u32 index) const;
    static const char* getSuffixText(u32 suffix);
    // A texel count from a file's float: never negative, never past the 12
    // bits of a location, so that NaN and huge values convert safely.
    static u32 toTexels(f32 value);

    // ---- Metrics and tables ----
    u32 getVersion() const { return mVersion; }
    u32 getGlyphCount() const { return mGlyphCount; }
    const Glyph* getGlyphs() const { return mpGlyphs; }
    Glyph* getGlyphs() { return mpGlyphs; }
    u32 getVariantCount() const { return mVariantCount; }
    const Glyph* getVariant(u32 index) const { return index < mVariantCount ? &mpVariants[index] : nullptr; }
    u32 getOffsetCount() const { return mOffsetCount; }
    // The offset-table entry of a glyph's offset index, 0 outside the table.
    f32 getOffset(u32 index) const { return index < mOffsetCount ? mpOffsets[index] : 0.0f; }
    const char* getName() const { return mpName != nullptr ? mpName : ""; }
    const char* getPageName(u32 index) const;
    rTexture* getPage(u32 index) const { return mpPages != nullptr && index < mTextureNum ? mpPages[index] : nullptr; }
    const CacheEntry* getCacheEntries() const { return mpCacheEntries; }
    u32 getCellWidth() const { return mCacheGeometry & 0xFFF; }
    u32 getCellHeight() const { return (mCacheGeometry >> 12) & 0xFFF; }
    u32 getCacheRows() const { return mCacheRows & 0xFFF; }
    u32 getCacheFormat() const { return mCacheFormat; }
    u32 getUploadState() const { return mUploadState; }
    u32 getUploadPage() const { return mUploadPage; }
    u32 getUploadLimit() const { return mUploadLimit; }
    void setUploadLimit(u32 limit) { mUploadLimit = limit; }
    u32 getAttributes() const { return mAttributes; }
    bool isUploadPending() const { return (mAttributes & ATTR_UPLOAD_PENDING) != 0; }

    bool getIsDynamic() const { return (mAttributes & ATTR_DYNAMIC) != 0; }
    void setIsDynamic(bool on) { setAttribute(ATTR_DYNAMIC, on); }
    bool getLayoutEvenIntervals() const { return (mAttributes & ATTR_EVEN_INTERVALS) != 0; }
    void setLayoutEvenIntervals(bool on) { setAttribute(ATTR_EVEN_INTERVALS, on); }
    bool getIsInsertSpace() const { return (mAttributes & ATTR_INSERT_SPACE) != 0; }
    void setIsInsertSpace(bool on) { setAttribute(ATTR_INSERT_SPACE, on); }
    bool getRenameTexture() const { return (mAttributes & ATTR_RENAME_TEXTURE) != 0; }
    void setRenameTexture(bool on) { setAttribute(ATTR_RENAME_TEXTURE, on); }
    u32 getSuffix() const { return mFontWord >> 24; }
    void setSuffix(u32 value) { mFontWord = (mFontWord & 0x00FFFFFFu) | (value & 0xFF) << 24; }
    u32 getFontType() const { return mFontWord & 0xFF; }
    void setFontType(u32 value) { mFontWord = (mFontWord & ~0xFFu) | (value & 0xFF); }
    u32 getFontSize() const { return (mFontWord >> 8) & 0xFFFF; }
    void setFontSize(u32 value) { mFontWord = (mFontWord & 0xFF0000FFu) | (value & 0xFFFF) << 8; }
    u32 getTextureNum() const { return mTextureNum; }
    void setTextureNum(u32 value) { mTextureNum = value; }
    f32 getMaxAscent() const { return mMaxAscent; }
    void setMaxAscent(f32 value) { mMaxAscent = value; }
    f32 getMaxDescent() const { return mMaxDescent; }
    void setMaxDescent(f32 value) { mMaxDescent = value; }
    f32 getVerticalLineWidth() const { return mVerticalLineWidth; }
    f32 getVerticalCellHeight() const { return mVerticalCellHeight; }
    u32 getDynamicTextureNum() const { return (mCacheGeometry >> 24) & 0xF; }
    void setDynamicTextureNum(u32 value) { mCacheGeometry = (mCacheGeometry & ~(0xFu << 24)) | (value & 0xF) << 24; }
    u32 getDynamicTextureSize() const { return mCacheGeometry >> 28; }
    void setDynamicTextureSize(u32 value) { mCacheGeometry = (mCacheGeometry & 0x0FFFFFFFu) | (value & 0xF) << 28; }

    // The GUI system's upload queue links fonts through this field.
    rGUIFont* mpNextUpload = nullptr;

private:
    void setAttribute(u32 bit, bool on) { mAttributes = on ? (mAttributes | bit) : (mAttributes & ~bit); }
    bool readTables(KxBoundedReader& in);
    void buildGlyphIndex();
    void releaseGlyphIndex();
    bool readDynamic(KxBoundedReader& in);
    bool readStatic(KxBoundedReader& in);
    bool readPageNames(KxBoundedReader& in);
    bool getPages();
    void computeCells();
    template <class T>
    T* readArray(KxBoundedReader& in, u32 count, u32 recordSize);
    // Frees a block and clears its pointer.
    template <class T>
    void freeBlock(T*& block) {
        freeData(const_cast<void*>(static_cast<const void*>(block)));
        block = nullptr;
    }
    // Links glyph `index` into its source page's pending list; false for a
    // page outside the font or a glyph already pending.
    bool linkPending(u32 index);
    void startUploadRun();
    bool takeCacheLoss();
    void finishUpload();
    void copyPendingEntries();

    u32 mCacheGeometry = 4u << 28 | 1u << 24;
    u32 mCacheRows = 0xFFFFu << 12;
    u32 mCacheFormat = 7;
    u32 mCacheFlags = 0;
    CacheEntry* mpCacheEntries = nullptr;
    nDraw::Texture** mpCacheTextures = nullptr;
    u16* mpPendingHeads = nullptr;  // one per page, NO_ENTRY when empty
    u64* mpRowTable = nullptr;
    u32 mUploadLimit = 0;
    bool mCacheFillRequested = false;  // since the last load
    bool mCacheFillRunning = false;    // the run copies without the limit
    u32 mUploadState = UPLOAD_IDLE;
    u32 mUploadPage = 0;
    rTexture* mpLoadedPage = nullptr;
    u32 mVersion = VERSION;
    u32 mTextureNum = 0;
    u32 mGlyphCount = 0;
    u32 mVariantCount = 0;
    u32 mOffsetCount = 0;
    f32* mpOffsets = nullptr;
    Glyph* mpGlyphs = nullptr;
    Glyph* mpVariants = nullptr;
    // The glyph index: per block of 256 codes the number of its table in
    // mpGlyphTables (NO_ENTRY: no glyph in the block), and per code of a
    // table the glyph's number (NO_ENTRY: none).
    u32 mGlyphBlockCount = 0;
    u16* mpGlyphBlocks = nullptr;
    u16* mpGlyphTables = nullptr;
    char* mpName = nullptr;
    u32 mNameBlockSize = 0;
    char* mpNameBlock = nullptr;
    const char** mpPageNames = nullptr;
    rTexture** mpPages = nullptr;
    u32 mFontWord = 3u << 24 | 20u << 8;  // FontType, FontSize, Suffix
    u32 mAttributes = ATTR_RENAME_TEXTURE;
    f32 mVerticalLineWidth = 0.0f;
    f32 mVerticalCellHeight = 0.0f;
    f32 mMaxAscent = 0.0f;
    f32 mMaxDescent = 0.0f;
};
