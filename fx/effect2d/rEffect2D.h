#pragma once
// rEffect2D ("e2d"): a 2D screen effect. A 32-byte header and a data block
// kept as loaded: the setting, six paths, an entry table of four words per
// entry (record offset << 8 | type byte) and the parameter records and
// curves the words reach. Emitters read the records in place, so the load
// checks every record, curve, block and path an emitter can reach before it
// keeps the file; the fix-up then fetches what the paths name.
#include <cstring>

#include "app/resource/cResource.h"
#include "fx/effect/cEffectBlock.h"
#include "fx/effect2d/Effect2DRecords.h"

class rTexture;
class rRenderTargetTexture;

// What the fix-up found for one entry.
struct E2DEntryState {
    // mFlags bits.
    static constexpr u32 TEXTURE_FAILED = 0x1;  // << texture number
    static constexpr u32 PATTERN_FAILED = 0x8;
    static constexpr u32 MODEL_FAILED = 0x10;
    static constexpr u32 NO_PATTERN = 0x1000;
    static constexpr u32 NO_MODEL = 0x2000;
    static constexpr u32 NO_TEXTURE = 0x4000;

    u32 mFlags = 0;
    rTexture* mpTexture[3] = {};
    // The pattern table (rEffectAnim) of kinds 0-2 or the model (rModel) of kind 4.
    cResource* mpResource = nullptr;
};

class rEffect2D : public cResource {
    KX_DECLARE_CLASS(rEffect2D)

public:
    static constexpr u32 MAGIC = 0x00443245;
    static constexpr u32 VERSION = 0x20120306;
    static constexpr u32 HEADER_BYTES = 32;
    // Native files, like the other effect resources.
    static constexpr u32 ATTR = 22;
    // Larger files are refused rather than read.
    static constexpr u32 SIZE_LIMIT = 16u << 20;

    rEffect2D() { mAttr = ATTR; }
    ~rEffect2D() override;
    void buildPropertyList(KxPropertyList& list) override;
    const char* getExtension() override { return "e2d"; }
    bool postLoad() override { return true; }
    // False, keeping nothing of the stream, for a wrong magic or version, a
    // data size other than the bytes after the header, or an entry table,
    // record, curve, block or path outside the data block.
    bool load(KxStream& stream) override;
    // Header and data block in one write; false without a data block or
    // when the stream takes less.
    bool save(KxStream& stream) override;
    void unload() override;
    // Releases every reference and the data block and resets the fields.
    void clear();

    u32 getResourceSize() const;
    u32 getListNum() const { return mListNum; }
    f32 getBaseFps() const { return mBaseFps; }
    const u8* getData() const { return mpData; }
    u32 getDataSize() const { return mDataSize; }
    // A field of the 64-byte setting (0 without data or past the setting).
    template <class T>
    T getSetting(u32 at) const {
        T value{};
        if (mpData != nullptr && at + sizeof(T) <= nE2D::SETTING_BYTES) std::memcpy(&value, mpData + at, sizeof(T));
        return value;
    }
    // Render-target or texture path i of the data block ("" without data).
    const char* getTargetPath(u32 i) const;
    const char* getTexturePath(u32 i) const;
    // The record of word `word` (0-3) of entry `n`, invalid when absent.
    cEffectBlock getRecord(u32 n, u32 word) const;
    // The type byte of that word (0 when the entry is out of range).
    u32 getRecordType(u32 n, u32 word) const;
    const E2DEntryState* getEntryState(u32 n) const { return n < mEntryStateNum ? &mpEntryState[n] : nullptr; }
    rRenderTargetTexture* getRenderTarget(u32 i) const { return i < 3 ? mpRenderTarget[i] : nullptr; }
    u32 getRenderTargetNum() const { return mRenderTargetNum; }
    rTexture* getTexture(u32 i) const { return i < 3 ? mpTexture[i] : nullptr; }

private:
    void fixUp();
    void fixUpEntry(u32 n);
    void releaseReferences();

    f32 mBaseFps = 0.0f;
    u8* mpData = nullptr;
    u32 mDataSize = 0;
    u32 mListNum = 0;
    E2DEntryState* mpEntryState = nullptr;
    u32 mEntryStateNum = 0;
    rRenderTargetTexture* mpRenderTarget[3] = {};
    u32 mRenderTargetNum = 0;
    rTexture* mpTexture[3] = {};
};
