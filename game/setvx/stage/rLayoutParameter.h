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
    static constexpr u32 ATTR = 18;
    static constexpr u16 FILE_TYPE = 10;

    class cOrnamentInfo : public KxObject {
        KX_DECLARE_CLASS(cOrnamentInfo)

    public:
        static constexpr u32 CUT_NUM = 96;
        cOrnamentInfo();
        void buildPropertyList(KxPropertyList& list) override;
        // Element `cut`; true for a cut outside 0-95.
        bool isVisible(s32 cut) const { return u32(cut) >= CUT_NUM || mVisible[cut]; }

        bool mVisible[CUT_NUM];
    };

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

    class cAngleInfo : public KxObject {
        KX_DECLARE_CLASS(cAngleInfo)

    public:
        void buildPropertyList(KxPropertyList& list) override;

        u8 mCutNo = 0;
        u8 mPosition = 0;
        s16 mAngle = 0;
    };

    class cTalkableInfo : public KxObject {
        KX_DECLARE_CLASS(cTalkableInfo)

    public:
        void buildPropertyList(KxPropertyList& list) override;
        // A negative id matches nothing.
        bool matches(s32 id) const { return mId >= 0 && mId == id; }

        s32 mId = -1;
    };

    rLayoutParameter();
    // clear, then the talkable entries too.
    ~rLayoutParameter() override;
    void buildPropertyList(KxPropertyList& list) override;
    const char* getExtension() override { return "lpm"; }
    bool load(KxStream& stream) override;
    bool save(KxStream& stream) override;
    bool saveAlternate(KxStream& stream) override { return save(stream); }
    // Empties the ornament, position, hit and angle lists (entries deleted,
    // storage freed); the talkable list stays.
    void clear();
    void unload() override { clear(); }

    u32 getOrnamentNum() const { return mOrnamentList.getLength(); }
    // The entries at `index`, or null past the count.
    const cOrnamentInfo* getOrnamentInfo(u32 index) const {
        return static_cast<const cOrnamentInfo*>(mOrnamentList.get(index));
    }
    u32 getPositionNum() const { return mPositionList.getLength(); }
    const cPositionInfo* getPositionInfo(u32 index) const {
        return static_cast<const cPositionInfo*>(mPositionList.get(index));
    }
    u32 getHitNum() const { return mHitList.getLength(); }
    const cHitInfo* getHitInfo(u32 index) const { return static_cast<const cHitInfo*>(mHitList.get(index)); }
    u32 getAngleNum() const { return mAngleList.getLength(); }
    u32 getTalkableNum() const { return mTalkableList.getLength(); }
    bool isTalkable(s32 id) const;

    KxArray mOrnamentList;
    KxArray mPositionList;
    KxArray mHitList;
    KxArray mAngleList;
    KxArray mTalkableList;
};

}  // namespace nVX
