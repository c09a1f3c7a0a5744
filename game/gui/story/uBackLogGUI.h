#pragma once
// uBackLogGUI: the back log (GUI id 2). Least form: the reload of the
// add-on episodes' name messages, counted; the lines added through either
// set's entry, kept as given, the last 50 of them; the open, which happens
// once; and its save record as plain bytes. Showing the log comes later.
#include <vector>

#include "game/gui/framework/cStateRecord.h"
#include "game/gui/framework/uAppGUI.h"

class uBackLogGUI : public uAppGUI {
    KX_DECLARE_CLASS(uBackLogGUI)

public:
    static constexpr u32 LINE_NUM = 50;
    // One line as added: its set (1 VX, 2 QK), the global script number,
    // the message number and the six further arguments (the script players
    // give the page, the name id, the kind, the flag and two extra words).
    struct Line {
        s32 set;
        s32 script;
        s32 message;
        s32 args[6];
    };

    void reloadAddOnNames() { ++mAddOnNameLoads; }
    u32 getAddOnNameLoads() const { return mAddOnNameLoads; }

    // One line of a set; the oldest line makes room when 50 are kept.
    void addLineQK(s32 script, s32 message, s32 a, s32 b, s32 c, s32 d, s32 e, s32 f) {
        addLine({2, script, message, {a, b, c, d, e, f}});
    }
    void addLineVX(s32 script, s32 message, s32 a, s32 b, s32 c, s32 d, s32 e, s32 f) {
        addLine({1, script, message, {a, b, c, d, e, f}});
    }
    // 1 while opening, 2 while closing, 0 or 3 at rest.
    enum State : s32 { STATE_IDLE = 0, STATE_OPENING = 1, STATE_CLOSING = 2, STATE_SHOWN = 3 };
    s32 mState = STATE_IDLE;
    bool isAtRest() const { return mState == STATE_IDLE || mState == STATE_SHOWN; }
    // Opens the log; a second open changes nothing.
    void open() { mOpen = true; }
    bool isOpen() const { return mOpen; }
    // The lines kept, the oldest first.
    const std::vector<Line>& getLines() const { return mLines; }
    // Its record in the game block and at the start of the retry area.
    static constexpr u32 RECORD_BYTES = 1412;
    void storeState(u8* record) const { mRecord.store(record); }
    void restoreState(const u8* record) { mRecord.restore(record); }
    cStateRecord<RECORD_BYTES> mRecord;

private:
    void addLine(const Line& line);
    u32 mAddOnNameLoads = 0;
    std::vector<Line> mLines;
    bool mOpen = false;
};
