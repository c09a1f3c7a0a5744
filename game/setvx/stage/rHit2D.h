#pragma once
// nVX::rHit2D ("h2d"): up to 16 rectangular regions of a picture, each
// naming a game flag that pointing inside it sets, for the point-out and
// investigation screens. The file is an object file (header type 2) whose
// root is the resource itself.
#include "app/resource/cResource.h"
#include "core/math/KxRect.h"

namespace nVX {

class rHit2D : public cResource {
    KX_DECLARE_CLASS(rHit2D)

public:
    static constexpr u32 ATTR = 16;
    static constexpr u16 FILE_TYPE = 2;
    static constexpr u32 HIT_MAX = 16;

    class cHitRegionInfo : public KxObject {
        KX_DECLARE_CLASS(cHitRegionInfo)

    public:
        void buildPropertyList(KxPropertyList& list) override;

        // Inclusive on all four sides.
        KxRect mRect{};
        s32 mHitFlag = -1;
        s32 mConditionFlag = -1;
    };

    rHit2D() { mAttr = ATTR; }
    void buildPropertyList(KxPropertyList& list) override;
    const char* getExtension() override { return "h2d"; }
    // A valid-region count above 16 is cut to 16.
    bool load(KxStream& stream) override;
    bool save(KxStream& stream) override;

    u32 getFlagType() const { return mFlagType; }
    u32 getValidHitCount() const { return mHitNum; }
    // An index at or past the valid regions answers an empty rectangle and
    // flag -1.
    const KxRect& getHitRect(u32 index) const { return isValid(index) ? mHit[index].mRect : kNoRect; }
    s32 getHitFlag(u32 index) const { return isValid(index) ? mHit[index].mHitFlag : -1; }

    s32 mPointOutType = 0;
    u32 mEventCut = 0;
    u32 mFlagType = 0;
    cHitRegionInfo mHit[HIT_MAX];
    u32 mHitNum = 0;

private:
    static inline const KxRect kNoRect{};
    bool isValid(u32 index) const { return index < mHitNum && index < HIT_MAX; }
    KxObject* getHitValue(u32 index) { return index < HIT_MAX ? &mHit[index] : nullptr; }
    u32 getHitCount() const { return HIT_MAX; }
    void resizeNothing(u32) {}
};

}  // namespace nVX
