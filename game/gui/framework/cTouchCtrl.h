#pragma once
// cTouchCtrl: the pointer state a menu keeps for its items: whether a
// pointer press that began on it is still held, and a mask of the items
// (0-31) the pointer pressed. It reads the pointer through game button 49.
#include "core/object/KxObject.h"

class cTouchCtrl : public KxObject {
    KX_DECLARE_CLASS(cTouchCtrl)

public:
    static constexpr u32 ITEM_NUM = 32;

    // A press of button 49 this frame starts holding; true while it is held.
    bool updateHeld();
    // Item `item` was pressed and the pointer was released this frame.
    bool isClicked(u32 item) const;
    void setBit(u32 item);
    void clearBit(u32 item);
    void clearMask() { mMask = 0; }
    void clearHeld() { mHeld = false; }
    void clear() {
        clearHeld();
        clearMask();
    }
    bool isHeld() const { return mHeld; }
    u32 getMask() const { return mMask; }

private:
    bool mHeld = false;
    u32 mMask = 0;
};
