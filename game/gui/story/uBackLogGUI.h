#pragma once
// uBackLogGUI: the back log (GUI id 2). Least form: the reload of the
// add-on episodes' name messages, counted, and the 50-line ring the script
// players add their pages to; showing the log comes later.
#include "game/gui/framework/uAppGUI.h"

class uBackLogGUI : public uAppGUI {
    KX_DECLARE_CLASS(uBackLogGUI)

public:
    static constexpr u32 LINE_NUM = 50;
    struct Line {
        s32 mSet;  // the launcher's value of the line's episode set
        s32 mFile;
        u32 mMessage;
        u32 mPage;
        s32 mNameId;
        s32 mKind;
        s32 mFlag;
        s32 mExtra[2];
    };
    // One line of a set; the oldest line makes room when the ring is full.
    void addLineQK(s32 file, u32 message, u32 page, s32 nameId, s32 kind, s32 flag, s32 extra0, s32 extra1);
    void addLineVX(s32 file, u32 message, u32 page, s32 nameId, s32 kind, s32 flag, s32 extra0, s32 extra1);
    u32 getLineCount() const { return mLineCount; }
    // Line n counted from the oldest; null past the count.
    const Line* getLine(u32 n) const { return n < mLineCount ? &mLines[(mLineHead + n) % LINE_NUM] : nullptr; }

    void reloadAddOnNames() { ++mAddOnNameLoads; }
    u32 getAddOnNameLoads() const { return mAddOnNameLoads; }

private:
    void addLine(const Line& line);
    u32 mAddOnNameLoads = 0;
    Line mLines[LINE_NUM] = {};
    u32 mLineHead = 0;
    u32 mLineCount = 0;
};
