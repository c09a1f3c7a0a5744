#include "gui/font/rGUIFont.h"

#include <bit>
#include <cstdio>
#include <cstring>

#include "app/resource/sResource.h"
#include "core/io/KxBinaryReader.h"
#include "core/io/KxBinaryWriter.h"
#include "core/io/KxBoundedReader.h"
#include "core/io/KxStream.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "gui/system/GUIResourceBlock.h"
#include "render/objects/DrawFormat.h"
#include "render/objects/DrawTexture.h"
#include "render/texture/rTexture.h"

KX_DEFINE_CLASS(rGUIFont, cResource, 0);

const u16 rGUIFont::CACHE_SIZES[CACHE_SIZE_NUM][2] = {
    {256, 256},   {512, 256},   {512, 512},    {1024, 512},   {1024, 1024}, {2048, 1024},  {2048, 2048},
    {64, 64},     {128, 64},    {128, 128},    {256, 128},    {4096, 1024}, {4096, 2048},  {4096, 4096},
};

namespace {

constexpr u32 kPathSize = 260;

// Block-compressed cache formats: 4 x 4 texels in 16 bytes.
bool isBlockFormat(u32 format) { return format == 24 || format == 43; }

u32 roundUp(u32 value, u32 block) { return (value + block - 1) / block * block; }

f32 readF32(KxBoundedReader& in) { return std::bit_cast<f32>(in.readU32()); }

}  // namespace

u32 rGUIFont::toTexels(f32 value) {
    if (!(value > 0.0f)) return 0;
    return value >= 4095.0f ? 4095u : static_cast<u32>(value);
}

rGUIFont::rGUIFont() { mAttr = ATTR_NATIVE; }

rGUIFont::~rGUIFont() { releaseData(); }

void* rGUIFont::allocData(u64 size) { return nGUI::allocClassBlock(rGUIFont::DTI, size); }

void rGUIFont::freeData(void* block) { nGUI::freeClassBlock(rGUIFont::DTI, block); }

const char* rGUIFont::getSuffixText(u32 suffix) {
    static const char* const kSuffixes[] = {"", "_ID", "_HQ", "_ID_HQ", "_IDL", "_IDL_HQ", "_AM_NOMIP"};
    return suffix < sizeof(kSuffixes) / sizeof(kSuffixes[0]) ? kSuffixes[suffix] : "";
}

void rGUIFont::formatPageName(char* out, u32 capacity, u32 index) const {
    if (capacity == 0) return;
    std::snprintf(out, capacity, "%s_%02u%s", getName(), index, getSuffixText(getSuffix()));
}

const char* rGUIFont::getPageName(u32 index) const {
    return mpPageNames != nullptr && index < mTextureNum ? mpPageNames[index] : nullptr;
}

// ---- Loading ----

template <class T>
T* rGUIFont::readArray(KxBoundedReader& in, u32 count, u32 recordSize) {
    const u64 bytes = u64{count} * recordSize;
    if (bytes > in.remaining()) {
        in.fail();
        return nullptr;
    }
    T* block = static_cast<T*>(allocData(bytes));
    if (block == nullptr || !in.read(block, static_cast<u32>(bytes))) {
        freeData(block);
        in.fail();
        return nullptr;
    }
    return block;
}

bool rGUIFont::load(KxStream& stream) {
    releaseData();
    nGUI::ResourceReader file(stream);
    if (!file.readMagic(MAGIC)) return false;
    KxBoundedReader& in = file.in();
    mVersion = in.readU32();
    if (in.hasFailed() || mVersion != VERSION) return false;
    // The upload bit is run-time state, never taken from a file.
    mAttributes = in.readU32() & ~ATTR_UPLOAD_PENDING;
    setSuffix(in.readU32());
    setFontType(in.readU32());
    setFontSize(in.readU32());
    mTextureNum = in.readU32();
    const bool ok = readTables(in) && (getIsDynamic() ? readDynamic(in) : readStatic(in));
    if (ok) {
        buildGlyphIndex();
    } else {
        releaseData();
    }
    return ok;
}

bool rGUIFont::readTables(KxBoundedReader& in) {
    const u32 glyphs = in.readU32();
    const u32 variants = in.readU32();
    const u32 offsets = in.readU32();
    mVerticalLineWidth = readF32(in);
    mVerticalCellHeight = readF32(in);
    mMaxAscent = readF32(in);
    mMaxDescent = readF32(in);
    if (in.hasFailed() || mTextureNum > MAX_PAGES) return false;
    if (offsets != 0) {
        mpOffsets = readArray<f32>(in, offsets, 4);
        if (mpOffsets == nullptr) return false;
        mOffsetCount = offsets;
    }
    const u32 nameLength = in.readU32();
    if (in.hasFailed() || nameLength >= in.remaining()) return false;
    mpName = readArray<char>(in, nameLength + 1, 1);
    if (mpName == nullptr || mpName[nameLength] != '\0') return false;
    if (glyphs != 0) {
        mpGlyphs = readArray<Glyph>(in, glyphs, GLYPH_SIZE);
        if (mpGlyphs == nullptr) return false;
        mGlyphCount = glyphs;
    }
    // The search halves the table by code: it must be in order.
    for (u32 i = 1; i < mGlyphCount; ++i) {
        if (mpGlyphs[i].Code < mpGlyphs[i - 1].Code) return false;
    }
    if (variants != 0) {
        mpVariants = readArray<Glyph>(in, variants, GLYPH_SIZE);
        if (mpVariants == nullptr) return false;
        mVariantCount = variants;
    }
    return !in.hasFailed();
}

bool rGUIFont::readDynamic(KxBoundedReader& in) {
    setDynamicTextureNum(in.readU32());
    setDynamicTextureSize(in.readU32());
    mCacheFormat = in.readU32();
    mCacheFlags = in.readU32();
    if (in.hasFailed() || getDynamicTextureSize() >= CACHE_SIZE_NUM || !nDraw::isLoadableFormat(mCacheFormat)) {
        return false;
    }
    // Only the decode and encode modes of a plain 2D texture are taken.
    if ((mCacheFlags & ~(nDraw::Texture::kDecodeMask | nDraw::Texture::kEncodeMask)) != 0) return false;
    if (mGlyphCount > MAX_DYNAMIC_GLYPHS) return false;
    if (mGlyphCount != 0) {
        mpCacheEntries = readArray<CacheEntry>(in, mGlyphCount, CACHE_ENTRY_SIZE);
        if (mpCacheEntries == nullptr) return false;
    }
    const u32 textures = getDynamicTextureNum();
    const u32 width = CACHE_SIZES[getDynamicTextureSize()][0];
    const u32 height = CACHE_SIZES[getDynamicTextureSize()][1];
    if (textures != 0) {
        mpCacheTextures = static_cast<nDraw::Texture**>(allocData(u64{textures} * sizeof(nDraw::Texture*)));
        if (mpCacheTextures == nullptr) return false;
        for (u32 i = 0; i < textures; ++i) {
            mpCacheTextures[i] = nDraw::allocate<nDraw::Texture>(width, height, 1u, 1u, mCacheFormat,
                                                                 u32{nDraw::kUsageDynamic}, mCacheFlags,
                                                                 static_cast<nDraw::Texture*>(nullptr), nullptr);
        }
    }
    computeCells();
    const u32 cellHeight = getCellHeight();
    const u32 rows = cellHeight != 0 ? height / cellHeight : 0;
    mCacheRows = (mCacheRows & ~0xFFFu) | (rows & 0xFFF);
    if (rows != 0 && textures != 0) {
        const u64 bytes = u64{rows} * textures * sizeof(u64);
        mpRowTable = static_cast<u64*>(allocData(bytes));
        if (mpRowTable != nullptr) std::memset(mpRowTable, 0, bytes);
    }
    if (mTextureNum != 0) {
        mpPendingHeads = static_cast<u16*>(allocData(u64{mTextureNum} * sizeof(u16)));
        if (mpPendingHeads == nullptr) return false;
        for (u32 i = 0; i < mTextureNum; ++i) mpPendingHeads[i] = NO_ENTRY;
    }
    return true;
}

// The cache cell fits the tallest line and the largest glyph, in whole
// blocks for block formats.
void rGUIFont::computeCells() {
    const u32 block = isBlockFormat(mCacheFormat) ? 4 : 1;
    u32 cellHeight = toTexels(mMaxAscent + mMaxDescent + 0.5f);
    u32 cellWidth = 0;
    for (u32 i = 0; i < mGlyphCount; ++i) {
        cellWidth = std::max(cellWidth, roundUp(toTexels(mpGlyphs[i].Width), block));
        cellHeight = std::max(cellHeight, roundUp(toTexels(mpGlyphs[i].Height), block));
        mpCacheEntries[i].mGlyph = static_cast<u16>(i);
        mpCacheEntries[i].mLink = NO_ENTRY;
        mpCacheEntries[i].mNext = NO_ENTRY;
    }
    cellWidth = std::min(cellWidth, 0xFFFu);
    cellHeight = std::min(cellHeight, 0xFFFu);
    mCacheGeometry = (mCacheGeometry & 0xFF000000u) | cellHeight << 12 | cellWidth;
}

bool rGUIFont::readStatic(KxBoundedReader& in) {
    if (mTextureNum == 0) return true;
    mpPages = static_cast<rTexture**>(allocData(u64{mTextureNum} * sizeof(rTexture*)));
    if (mpPages == nullptr) {
        mTextureNum = 0;
        return false;
    }
    for (u32 i = 0; i < mTextureNum; ++i) mpPages[i] = nullptr;
    if (getFontType() == 1 && !getRenameTexture() && !readPageNames(in)) return false;
    return getPages();
}

// The individually named pages: the name block, then each name's length;
// every name must end with its NUL where the lengths say.
bool rGUIFont::readPageNames(KxBoundedReader& in) {
    const u32 blockSize = in.readU32();
    if (in.hasFailed() || u64{blockSize} + 4ull * mTextureNum > in.remaining()) return false;
    mpNameBlock = readArray<char>(in, blockSize, 1);
    if (blockSize != 0 && mpNameBlock == nullptr) return false;
    mNameBlockSize = blockSize;
    mpPageNames = static_cast<const char**>(allocData(u64{mTextureNum} * sizeof(const char*)));
    if (mpPageNames == nullptr) return false;
    u64 start = 0;
    for (u32 i = 0; i < mTextureNum; ++i) {
        const u32 length = in.readU32();
        if (start + length >= blockSize || mpNameBlock[start + length] != '\0') return false;
        mpPageNames[i] = mpNameBlock + start;
        start += u64{length} + 1;
    }
    return !in.hasFailed();
}

bool rGUIFont::getPages() {
    sResource* manager = sResource::getInstance();
    if (manager == nullptr) return false;
    for (u32 i = 0; i < mTextureNum; ++i) {
        char formatted[kPathSize];
        const char* name = getPageName(i);
        if (name == nullptr) {
            formatPageName(formatted, kPathSize, i);
            name = formatted;
        }
        cResource* page = manager->getResource(&rTexture::DTI, name, sResource::OPTION_SYNC);
        if (page != nullptr && !page->isKindOf(&rTexture::DTI)) {
            manager->release(page);
            page = nullptr;
        }
        if (page == nullptr) return false;
        mpPages[i] = static_cast<rTexture*>(page);
    }
    return true;
}

// ---- Releasing ----

void rGUIFont::releaseData() {
    sResource* manager = sResource::getInstance();
    auto releasePage = [manager](rTexture*& page) {
        if (page != nullptr && manager != nullptr) manager->release(page);
        page = nullptr;
    };
    if (mpPages != nullptr) {
        for (u32 i = 0; i < mTextureNum; ++i) releasePage(mpPages[i]);
    }
    releasePage(mpLoadedPage);
    if (mpCacheTextures != nullptr) {
        for (u32 i = 0; i < getDynamicTextureNum(); ++i) {
            if (mpCacheTextures[i] != nullptr) mpCacheTextures[i]->release();
        }
    }
    releaseGlyphIndex();
    freeBlock(mpGlyphs);
    freeBlock(mpVariants);
    freeBlock(mpName);
    freeBlock(mpPages);
    freeBlock(mpNameBlock);
    freeBlock(mpPageNames);
    freeBlock(mpOffsets);
    freeBlock(mpCacheTextures);
    freeBlock(mpRowTable);
    freeBlock(mpPendingHeads);
    freeBlock(mpCacheEntries);
    mTextureNum = mGlyphCount = mVariantCount = mOffsetCount = mNameBlockSize = 0;
    setDynamicTextureNum(1);
    mUploadState = UPLOAD_IDLE;
    mUploadPage = 0;
    mAttributes &= ~ATTR_UPLOAD_PENDING;
    mCacheFillRequested = mCacheFillRunning = false;
}

// ---- Saving ----

bool rGUIFont::save(KxStream& stream) {
    KxBinaryWriter out(&stream, 4096, 4096);
    auto writeF32 = [&out](f32 value) { out.writeU32(std::bit_cast<u32>(value)); };
    out.writeU32(MAGIC);
    out.writeU32(mVersion);
    out.writeU32(mAttributes & ~ATTR_UPLOAD_PENDING);
    out.writeU32(getSuffix());
    out.writeU32(getFontType());
    out.writeU32(getFontSize());
    out.writeU32(mTextureNum);
    out.writeU32(mGlyphCount);
    out.writeU32(mVariantCount);
    out.writeU32(mOffsetCount);
    for (f32 value : {mVerticalLineWidth, mVerticalCellHeight, mMaxAscent, mMaxDescent}) writeF32(value);
    for (u32 i = 0; i < mOffsetCount; ++i) writeF32(mpOffsets[i]);
    const u32 nameLength = static_cast<u32>(std::strlen(getName()));
    out.writeU32(nameLength);
    out.writeBytes(getName(), nameLength + 1);
    if (mGlyphCount != 0) out.writeBytes(mpGlyphs, mGlyphCount * GLYPH_SIZE);
    if (mVariantCount != 0) out.writeBytes(mpVariants, mVariantCount * GLYPH_SIZE);
    if (getIsDynamic()) {
        out.writeU32(getDynamicTextureNum());
        out.writeU32(getDynamicTextureSize());
        out.writeU32(mCacheFormat);
        out.writeU32(mCacheFlags);
        if (mpCacheEntries != nullptr) out.writeBytes(mpCacheEntries, mGlyphCount * CACHE_ENTRY_SIZE);
    } else if (getFontType() == 1 && !getRenameTexture()) {
        out.writeU32(mNameBlockSize);
        if (mNameBlockSize != 0) out.writeBytes(mpNameBlock, mNameBlockSize);
        for (u32 i = 0; i < mTextureNum; ++i) {
            const char* name = getPageName(i);
            out.writeU32(name != nullptr ? static_cast<u32>(std::strlen(name)) : 0);
        }
    }
    out.flush();
    return true;
}

// ---- Lookups ----

nDraw::Texture* rGUIFont::getTexture(u32 index) const {
    if (getIsDynamic()) {
        return mpCacheTextures != nullptr && index < getDynamicTextureNum() ? mpCacheTextures[index] : nullptr;
    }
    rTexture* page = getPage(index);
    return page != nullptr ? page->getTexture() : nullptr;
}

// ---- Properties ----

void rGUIFont::buildPropertyList(KxPropertyList& list) {
    cResource::buildPropertyList(list);
    list.add(KxProperty::accessor<&rGUIFont::getIsDynamic, &rGUIFont::setIsDynamic>(this, "isDynamic",
                                                                                     KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&rGUIFont::getLayoutEvenIntervals, &rGUIFont::setLayoutEvenIntervals>(
        this, "LayoutEvenIntervals", KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&rGUIFont::getSuffix, &rGUIFont::setSuffix>(this, "Suffix", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&rGUIFont::getFontType, &rGUIFont::setFontType>(this, "FontType",
                                                                                   KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&rGUIFont::getFontSize, &rGUIFont::setFontSize>(this, "FontSize",
                                                                                   KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&rGUIFont::getTextureNum, &rGUIFont::setTextureNum>(this, "TextureNum",
                                                                                       KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&rGUIFont::getMaxAscent, &rGUIFont::setMaxAscent>(this, "MaxAscent",
                                                                                     KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&rGUIFont::getMaxDescent, &rGUIFont::setMaxDescent>(this, "MaxDescent",
                                                                                       KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&rGUIFont::getIsInsertSpace, &rGUIFont::setIsInsertSpace>(this, "IsInsertSpace",
                                                                                             KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&rGUIFont::getRenameTexture, &rGUIFont::setRenameTexture>(this, "RenameTexture",
                                                                                             KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&rGUIFont::getDynamicTextureNum, &rGUIFont::setDynamicTextureNum>(
        this, "DynamicTextureNum", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&rGUIFont::getDynamicTextureSize, &rGUIFont::setDynamicTextureSize>(
        this, "DynamicTextureSize", KX_PROP_TYPE_U32));
}
