#pragma once
// uTestimonyGUI: the testimony GUI (GUI id 3). Least form: which of its two
// captions (0 the testimony, 1 the cross-examination) is on; drawing them
// comes later.
#include "game/gui/framework/cStateRecord.h"
#include "game/gui/framework/uAppGUI.h"

class uTestimonyGUI : public uAppGUI {
    KX_DECLARE_CLASS(uTestimonyGUI)

public:
    // Its record in the game block, kept whole.
    static constexpr u32 RECORD_BYTES = 4;
    void storeState(u8* record) const { mRecord.store(record); }
    void restoreState(const u8* record) { mRecord.restore(record); }
    cStateRecord<RECORD_BYTES> mRecord;

    static constexpr s32 CAPTION_TESTIMONY = 0;
    static constexpr s32 CAPTION_CROSS_EXAM = 1;
    // Kinds other than 0 and 1 change nothing.
    void setCaption(s32 kind, bool on) {
        if (kind == CAPTION_TESTIMONY || kind == CAPTION_CROSS_EXAM) mCaption[kind] = on;
    }
    bool isCaptionOn(s32 kind) const { return (kind == 0 || kind == 1) && mCaption[kind]; }
    bool mCaption[2] = {};
};
