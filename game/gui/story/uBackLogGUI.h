#pragma once
// uBackLogGUI: the back log (GUI id 2). Least form: the reload of the
// add-on episodes' name messages, counted; the lines added through either
// set's entry, kept as given; the open, which happens once; and its save
// record as plain bytes. Showing the log comes later.
#include <vector>

#include "game/gui/framework/cStateRecord.h"
#include "game/gui/framework/uAppGUI.h"

class uBackLogGUI : public uAppGUI {
    KX_DECLARE_CLASS(uBackLogGUI)

public:
    // One line as added: its set (1 VX, 2 QK), the global script number,
    // the message number and the six further arguments.
    struct Line {
        s32 set;
        s32 script;
        s32 message;
        s32 args[6];
    };

    void reloadAddOnNames() { ++mAddOnNameLoads; }
    u32 getAddOnNameLoads() const { return mAddOnNameLoads; }

    void addLineQK(s32 script, s32 message, s32 a, s32 b, s32 c, s32 d, s32 e, s32 f) {
        mLines.push_back({2, script, message, {a, b, c, d, e, f}});
    }
    void addLineVX(s32 script, s32 message, s32 a, s32 b, s32 c, s32 d, s32 e, s32 f) {
        mLines.push_back({1, script, message, {a, b, c, d, e, f}});
    }
    // Opens the log; a second open changes nothing.
    void open() { mOpen = true; }
    bool isOpen() const { return mOpen; }
    const std::vector<Line>& getLines() const { return mLines; }
    // Its record in the game block and at the start of the retry area.
    static constexpr u32 RECORD_BYTES = 1412;
    void storeState(u8* record) const { mRecord.store(record); }
    void restoreState(const u8* record) { mRecord.restore(record); }
    cStateRecord<RECORD_BYTES> mRecord;

private:
    u32 mAddOnNameLoads = 0;
    std::vector<Line> mLines;
    bool mOpen = false;
};
