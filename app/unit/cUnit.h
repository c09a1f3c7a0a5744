#pragma once
// cUnit: the base of everything that acts frame by frame. Its flag word keeps
// the life state, the move line, the move, draw and show switches and the
// view mask; the unit manager links units into move lines, moves them in
// three passes a frame and deletes them two move passes after they ask.
#include "core/object/KxObject.h"

class cDraw;

class cUnit : public KxObject {
    KX_DECLARE_CLASS(cUnit)

public:
    // Life states (bits 0-2 of the flag word).
    enum BeFlag : u32 {
        BE_GONE = 0,
        BE_NEW = 1,
        BE_ALIVE = 2,
        BE_DELETE_REQUESTED = 3,
        BE_DELETING = 4,
    };
    static constexpr u32 MOVE_LINE_NONE = 127;
    static constexpr u32 DEFAULT_DRAW_VIEW = 0x00F;

    cUnit();
    // Clears every unit reference that still names this unit, so none is
    // left pointing at freed memory whatever path deleted the unit.
    ~cUnit() override;
    cUnit(const cUnit&) = delete;
    cUnit& operator=(const cUnit&) = delete;

    // State 1 or 2.
    bool isAlive() const override;
    void buildPropertyList(KxPropertyList& list) override;

    // Called once, when the unit becomes alive.
    virtual void init();
    virtual u64 getDefaultUnitGroup();
    // The class's fixed group bits (filters 1, shadows 2, lights 4, fogs 8,
    // effects 16, models 32).
    virtual u64 getClassUnitGroup();
    // The three per-frame passes: move, update (may run on a job thread) and
    // post-move (always on the game thread).
    virtual void move();
    virtual void update();
    virtual void postMove();
    virtual void draw(cDraw& draw);
    // Centre x, y, z and radius; false for a unit without bounds.
    virtual bool getBoundingSphere(f32 sphere[4]);
    // The name in the unit's class record.
    virtual const char* getName();
    virtual void addPosition(const KxVector3& offset, const KxVector3& second);
    // States 1 and 2 become 3, unless "Fix" is set.
    virtual void requestDelete();
    // The scene system's kind and order of the unit: 9 and 0 here.
    virtual void getSceneOrder(s32& kind, s32& order);

    // ---- The flag word ----
    u32 getBeFlag() const { return mFlags & 0x7u; }
    void setBeFlag(u32 state) { setBits(0, 0x7u, state); }
    u32 getMoveLine() const { return mFlags >> 3 & 0x7Fu; }
    void setMoveLine(u32 line) { setBits(3, 0x7Fu, line); }
    // True only for an alive unit whose move switch is on.
    bool getMove() const { return getBeFlag() == BE_ALIVE && hasBit(MOVE_BIT); }
    void setMove(bool on) { setBit(MOVE_BIT, on); }
    bool getDraw() const { return hasBit(DRAW_BIT); }
    void setDraw(bool on) { setBit(DRAW_BIT, on); }
    bool getFix() const { return hasBit(FIX_BIT); }
    void setFix(bool on) { setBit(FIX_BIT, on); }
    bool isShown() const { return hasBit(SHOWN_BIT); }
    void setShown(bool on) { setBit(SHOWN_BIT, on); }
    u32 getDrawView() const { return mFlags >> 16 & 0x3FFu; }
    void setDrawView(u32 views) { setBits(16, 0x3FFu, views); }
    u32 getDrawMode() const { return mDrawMode; }
    void setDrawMode(u32 mode) { mDrawMode = mode; }
    u32 getFlags() const { return mFlags; }

    cUnit* getNext() const { return mpNext; }
    cUnit* getPrev() const { return mpPrev; }
    void setLinks(cUnit* previous, cUnit* next) {
        mpPrev = previous;
        mpNext = next;
    }

    u32 mRno = 0;
    // The routine number (the low byte of mRno) is 1.
    bool isRno1() const { return (mRno & 0xFFu) == 1; }
    // Routine 2 with every step byte 0: the leave many units start this way.
    void setRno2() { mRno = 2; }
    u32 mUnitParam = 0;
    f32 mDeltaTime = 1.0f;
    u64 mUnitGroup = 0;

private:
    static constexpr u32 MOVE_BIT = 10;
    static constexpr u32 DRAW_BIT = 11;
    static constexpr u32 FIX_BIT = 13;
    static constexpr u32 SHOWN_BIT = 14;

    bool hasBit(u32 bit) const { return (mFlags >> bit & 1u) != 0; }
    void setBit(u32 bit, bool on) { mFlags = on ? mFlags | 1u << bit : mFlags & ~(1u << bit); }
    void setBits(u32 shift, u32 mask, u32 value) { mFlags = (mFlags & ~(mask << shift)) | (value & mask) << shift; }
    // The accessors of the property list, which store the low bits of any value.
    u32 getDrawModeValue() { return mDrawMode; }
    const char* getNameValue() { return getName(); }
    void ignoreName(const char*) {}

    u32 mFlags;
    u32 mDrawMode = 0;
    cUnit* mpNext = nullptr;
    cUnit* mpPrev = nullptr;
};
