#pragma once
// uMsgWndGUI: the message window (GUI id 0) and the second message window
// (GUI id 37). Least form: the caption id it shows and its record in the
// game block; the window itself comes later.
#include "game/gui/framework/cStateRecord.h"
#include "game/gui/framework/uAppGUI.h"

class uMsgWndGUI : public uAppGUI {
    KX_DECLARE_CLASS(uMsgWndGUI)

public:
    static constexpr u32 RECORD_BYTES = 80;

    void storeState(u8* record) const { mRecord.store(record); }
    void restoreState(const u8* record) { mRecord.restore(record); }

    s32 mCaptionId = 0;
    cStateRecord<RECORD_BYTES> mRecord;
};
