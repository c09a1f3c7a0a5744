#pragma once
// nQK::rLayoutParameter ("lpm"): a place's visibility and interaction
// tables: in which camera cuts each ornament shows, which standing positions
// a cut shows, in which investigation cuts each collision group is active,
// which ids can be talked to, and a table of angles. The file is an object
// file whose root is the resource itself.
#include "app/resource/cResource.h"
#include "core/container/KxArray.h"

namespace nQK {

class rLayoutParameter : public cResource {
    KX_DECLARE_CLASS(rLayoutParameter)

public:
    static constexpr u32 ORNAMENT_CUT_NUM = 128;

    class cPositionInfo : public KxObject {
        KX_DECLARE_CLASS(cPositionInfo)

    public:
        static constexpr u32 POSITION_NUM = 64;
        static constexpr u32 GENERAL_RULE = 0xFFFFFFFF;
        cPositionInfo();
        void buildPropertyList(KxPropertyList& list) override;
        // Element `position`; true for a position outside 0-63.
        bool isVisible(s32 position) const { return u32(position) >= POSITION_NUM || mVisible[position]; }
        void showAll(u32 = 0);
        void hideAll(u32 = 0);

        u32 mCutNo = GENERAL_RULE;
        bool mVisible[POSITION_NUM];
    };

    class cHitInfo : public KxObject {
        KX_DECLARE_CLASS(cHitInfo)

    public:
        static constexpr u32 CUT_NUM = 32;
        cHitInfo();
        void buildPropertyList(KxPropertyList& list) override;
        // Element `cut`; a cut outside 0-31 counts as active.
        bool isActive(s32 cut) const { return u32(cut) >= CUT_NUM || mActive[cut]; }

        bool mActive[CUT_NUM];
    };

#include "game/setqk/stage/LayoutParameterMembers.inc"

public:
    // The entries at `index`, or null past the count.
    const cOrnamentInfo* getOrnament(u32 index) const { return static_cast<const cOrnamentInfo*>(mOrnamentList.get(index)); }
    const cHitInfo* getHit(u32 index) const { return static_cast<const cHitInfo*>(mHitList.get(index)); }
};

}  // namespace nQK
