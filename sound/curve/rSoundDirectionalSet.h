#pragma once
// Directional sets ("sdsr"): numbered gain curves over the angle between a
// sound's facing and the listener, the angle given over pi (0-1). The file
// stays in memory with its byte offsets turned into pointers.
#include <vector>

#include "app/resource/cResource.h"
#include "sound/curve/SoundCurveData.h"

class rSoundDirectionalSet : public cResource {
    KX_DECLARE_CLASS(rSoundDirectionalSet)

public:
    static constexpr u32 MAGIC = 0x52534453; // "SDSR"
    static constexpr u32 VERSION = 2;
    static constexpr u32 HEADER_SIZE = 16;

    struct Index {
        u32 mNo;
        u32 mReserved;
        union {
            u64 mCurveRef; // as stored: a file offset, -1 none
            const cSoundDirectionalCurveData* mpCurve;
        };
    };
    static_assert(sizeof(Index) == 16);

    const char* getExtension() override { return "sdsr"; }
    bool load(KxStream& stream) override;
    bool save(KxStream& stream) override;
    void unload() override;

    // The numbered curve's value at x; 1 when there is no such curve.
    f32 evaluate(u32 number, f32 x) const;
    const Index* findIndex(u32 number) const;
    u32 getIndexCount() const { return mIndexCount; }
    u32 getCurveCount() const { return mCurveCount; }
    const Index* getIndex(u32 i) const { return i < mIndexCount ? &index()[i] : nullptr; }
    const std::vector<u16>& getNumberTable() const { return mTable; }

private:
    Index* index() const { return reinterpret_cast<Index*>(mImage.data() + HEADER_SIZE); }
    bool relocate();

    mutable std::vector<u8> mImage;
    u32 mIndexCount = 0;
    u32 mCurveCount = 0;
    std::vector<u32> mNumbers;
    std::vector<u16> mTable;
};
