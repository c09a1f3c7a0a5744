#pragma once
// Curve sets ("scsr"): numbered triples of distance curves (direct volume,
// reverb send, LFE level) that the positional mix evaluates per voice. The
// file stays in memory; its curve offsets are checked and kept as pointers.
#include <vector>

#include "app/resource/cResource.h"
#include "sound/curve/SoundCurveData.h"

class rSoundCurveSet : public cResource {
    KX_DECLARE_CLASS(rSoundCurveSet)

public:
    static constexpr u32 MAGIC = 0x52534353; // "SCSR"
    static constexpr u32 VERSION = 2;
    static constexpr u32 HEADER_SIZE = 16;

    // Four s16 values: unused, then the volume, reverb and LFE curve; negative none.
    struct Index {
        s16 mUnused;
        s16 mVolume;
        s16 mReverb;
        s16 mLfe;
    };
    static_assert(sizeof(Index) == 8);
    struct Curve {
        u32 mPointNum;
        f32 mMaxDistance;
        f32 mZeroValue; // at distance 0
        f32 mEndValue;  // at and beyond the maximum distance
        // mPointNum points follow
        const cSoundCurvePoint* points() const { return reinterpret_cast<const cSoundCurvePoint*>(this + 1); }
    };
    static_assert(sizeof(Curve) == 16);

    ~rSoundCurveSet() override;

    const char* getExtension() override { return "scsr"; }
    bool load(KxStream& stream) override;
    bool save(KxStream& stream) override;
    bool postLoad() override { return true; }
    void unload() override;

    f32 evaluateVolume(u32 index, f32 distance) const;
    f32 evaluateReverb(u32 index, f32 distance) const;
    f32 evaluateLfe(u32 index, f32 distance) const;
    static f32 evaluateCurve(const Curve& curve, f32 distance);

    u32 getIndexCount() const { return mIndexCount; }
    u32 getCurveCount() const { return static_cast<u32>(mCurves.size()); }
    const Index* getIndex(u32 index) const { return index < mIndexCount ? &mpIndex[index] : nullptr; }
    const Curve* getCurve(u32 index) const { return index < mCurves.size() ? mCurves[index] : nullptr; }

private:
    f32 evaluateKind(u32 index, s16 Index::*kind, f32 distance) const;
    bool takeImage(u8* image, u32 size);

    u8* mpImage = nullptr;
    u32 mImageSize = 0;
    u32 mIndexCount = 0;
    const Index* mpIndex = nullptr;
    std::vector<const Curve*> mCurves;
};
