#pragma once
// nVX::rCameraPosition ("cpos"): the place's 32 numbered camera positions,
// each with the camera-list cut that shows it and, towards every other
// position, the cut that carries the camera across (positive: played
// forward, negative: played backwards from its end, 0: none, the camera
// jumps). The file is an object file (header type 2) whose root is the
// resource itself.
#include <vector>

#include "app/resource/cResource.h"

namespace nVX {

class rCameraPosition : public cResource {
    KX_DECLARE_CLASS(rCameraPosition)

public:
    static constexpr u32 ATTR = 18;
    static constexpr u16 FILE_TYPE = 2;
    static constexpr u32 POSITION_NUM = 32;
    // The most look-down cut numbers a file may bring.
    static constexpr u32 LOOK_DOWN_CUT_MAX = 256;

    class cCameraPositionInfo : public KxObject {
        KX_DECLARE_CLASS(cCameraPositionInfo)

    public:
        void buildPropertyList(KxPropertyList& list) override;

        s32 mCut = -1;
        // Element m: the transition from this position to position m.
        s8 mTransition[POSITION_NUM] = {};
    };

    rCameraPosition() { mAttr = ATTR; }
    void buildPropertyList(KxPropertyList& list) override;
    const char* getExtension() override { return "cpos"; }
    bool load(KxStream& stream) override;
    bool save(KxStream& stream) override;

    // The cut that shows a position 0-31; -1 for any other.
    s32 getCut(s32 position) const;
    // The transition cut from one position to another; 0 when either lies
    // outside 0-31.
    s32 getTransition(s32 from, s32 to) const;

    cCameraPositionInfo mData[POSITION_NUM];
    std::vector<u32> mLookDownCuts;
    u32 mHammerOneCut = 30;
    u32 mHammerThreeCut = 31;

private:
    static bool isPosition(s32 position) { return u32(position) < POSITION_NUM; }
    KxObject* getDataValue(u32 index) { return index < POSITION_NUM ? &mData[index] : nullptr; }
    u32 getDataCount() const { return POSITION_NUM; }
    void resizeNothing(u32) {}
    u32 getLookDownCut(u32 index) const { return index < mLookDownCuts.size() ? mLookDownCuts[index] : 0; }
    void setLookDownCut(u32 cut, u32 index);
    u32 getLookDownCutCount() const { return u32(mLookDownCuts.size()); }
    // Counts above LOOK_DOWN_CUT_MAX are cut to it.
    void resizeLookDownCuts(u32 count);
};

}  // namespace nVX
