#pragma once
// uTopViewGUI: the overhead-view GUI (GUI id 18). Least form: its layout and the tint of
// its picture slots, which the event fader sets; the pictures come later.
#include "game/gui/framework/cStateRecord.h"
#include "game/gui/framework/uAppGUI.h"
#include "game/gui/story/PictureTint.h"

class uTopViewGUI : public uAppGUI {
    KX_DECLARE_CLASS(uTopViewGUI)

public:
    uTopViewGUI();
    void setPictureColor(const KxVector4& colour, u32 slot) { mTint.set(colour, slot); }
    KxVector4 getPictureColor(u32 slot) const { return mTint.get(slot); }

    // What its first entry reports (1 while the overhead view shows it).
    s32 getFirstEntryState() const { return mFirstEntryState; }
    s32 mFirstEntryState = 0;

    // Its record in the game block.
    static constexpr u32 RECORD_BYTES = 80;
    void storeState(u8* record) const { mRecord.store(record); }
    void restoreState(const u8* record) { mRecord.restore(record); }
    cStateRecord<RECORD_BYTES> mRecord;

private:
    cPictureTint mTint;
};
