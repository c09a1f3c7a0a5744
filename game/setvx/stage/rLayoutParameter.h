#pragma once
// nVX::rLayoutParameter ("lpm"): a place's visibility tables per camera cut:
// which of the layout's ornaments show, which character positions show,
// 32 hit switches per entry, an angle per cut and position, and the ids of
// the characters that can be talked to. The file is an object file (header
// type 10) whose root is the resource itself.
#include "app/resource/cResource.h"
#include "core/container/KxArray.h"

namespace nVX {

class rLayoutParameter : public cResource {
    KX_DECLARE_CLASS(rLayoutParameter)

public:
    static constexpr u16 FILE_TYPE = 10;
    static constexpr u32 ORNAMENT_CUT_NUM = 96;

    class cPositionInfo : public KxObject {
        KX_DECLARE_CLASS(cPositionInfo)

    public:
        static constexpr u32 POSITION_NUM = 64;
        // mCutNo of the entry for the motion camera's view.
        static constexpr u32 MOTION_CAMERA = 0xFFFFFFFF;
        cPositionInfo();
        void buildPropertyList(KxPropertyList& list) override;
        // Element `position`; true for a position outside 0-63.
        bool isVisible(s32 position) const { return u32(position) >= POSITION_NUM || mVisible[position]; }
        void showAll(u32 = 0);
        void hideAll(u32 = 0);

        u32 mCutNo = MOTION_CAMERA;
        bool mVisible[POSITION_NUM];
    };

    class cHitInfo : public KxObject {
        KX_DECLARE_CLASS(cHitInfo)

    public:
        static constexpr u32 HIT_NUM = 32;
        cHitInfo();
        void buildPropertyList(KxPropertyList& list) override;
        // Element `index`; true outside 0-31.
        bool isOn(s32 index) const { return u32(index) >= HIT_NUM || mOn[index]; }

        bool mOn[HIT_NUM];
    };

#include "game/setqk/stage/LayoutParameterMembers.inc"

public:
    // The entries at `index`, or null past the count.
    const cOrnamentInfo* getOrnamentInfo(u32 index) const {
        return static_cast<const cOrnamentInfo*>(mOrnamentList.get(index));
    }
    const cHitInfo* getHitInfo(u32 index) const { return static_cast<const cHitInfo*>(mHitList.get(index)); }
};

}  // namespace nVX
