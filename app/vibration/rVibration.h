#pragma once
// rVibration: a table of vibration patterns ("vib" files). The data block
// starts with mListNum list entries of 16 bytes; an entry names a pad block
// (motor curves) and a camera block (shake) by their byte offsets into the
// data block. The loader refuses a file whose sizes or offsets reach past the
// bytes present, so every block the accessors hand out lies inside the data.
#include "app/resource/cResource.h"

class rVibration : public cResource {
    KX_DECLARE_CLASS(rVibration)

public:
    static constexpr u32 MAGIC = 0x00424956;  // "VIB" and a zero byte
    static constexpr u32 VERSION = 0x20171012;
    static constexpr u32 HEADER_SIZE = 16;
    static constexpr u32 ENTRY_SIZE = 16;
    static constexpr u32 BLOCK_SIZE = 44;
    static constexpr u32 ATTRIBUTES = 22;

    // Pad kinds of a list entry.
    static constexpr u32 PAD_NONE = 0;
    static constexpr u32 PAD_CURVES = 1;
    static constexpr u32 PAD_ONE_SHOT_A = 2;
    static constexpr u32 PAD_ONE_SHOT_B = 3;
    // Camera kinds: 0 none, 1 shake, any other value a part that stays still.
    static constexpr u32 CAMERA_NONE = 0;
    static constexpr u32 CAMERA_SHAKE = 1;

    // The two block layouts, as the file holds them (44 bytes each).
    struct PadBlock {
        s32 mAttenuation;  // negative: distance attenuation on
        u32 mUnused0;
        f32 mNear;
        f32 mFar;
        f32 mLowStart;
        f32 mLowEnd;
        u32 mLowTime;
        u32 mUnused1;
        f32 mHighStart;
        f32 mHighEnd;
        u32 mHighTime;
    };
    struct CameraBlock {
        s32 mAttenuation;
        u32 mUnused0;
        f32 mNear;
        f32 mFar;
        f32 mAmplitude[3];
        f32 mTargetRatio;
        u32 mPeriod;
        u32 mDuration;
        u32 mTail;
    };
    static_assert(sizeof(PadBlock) == BLOCK_SIZE && sizeof(CameraBlock) == BLOCK_SIZE);

    rVibration();
    ~rVibration() override;

    void buildPropertyList(KxPropertyList& list) override;
    const char* getExtension() override { return "vib"; }
    bool postLoad() override { return true; }
    bool load(KxStream& stream) override;
    bool save(KxStream& stream) override;
    void unload() override;

    // The kinds of entry `list` (0 for a list number out of range).
    u32 getPadKind(u32 list) const { return entryWord(list, 0) & 0xFF; }
    u32 getCameraKind(u32 list) const { return entryWord(list, 4) & 0xFF; }
    // The entry's blocks; false when it names none.
    bool getPadBlock(u32 list, PadBlock& out) const;
    bool getCameraBlock(u32 list, CameraBlock& out) const;

    u32 getDataSize() const { return mDataSize; }
    const u8* getData() const { return mpData; }

    f32 mBaseFps = 0.0f;
    u32 mListNum = 0;

private:
    u32 entryWord(u32 list, u32 at) const;
    bool readBlock(u32 list, u32 at, void* out) const;
    // Every entry's blocks lie inside a data block of `size` bytes.
    static bool blocksFit(const u8* data, u32 size, u32 count);
    void freeData();
    u32 getResourceSize() const;

    u8* mpData = nullptr;
    u32 mDataSize = 0;
};
