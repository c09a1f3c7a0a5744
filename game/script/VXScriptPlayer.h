#pragma once
// nVX::uScriptPlayer: a script player of the VX set (the scenario manager
// makes five, numbered 0-4). Least form: it loads the message file of a
// global script number, keeps the state word (bit 0 running, bit 3 waiting
// for the player's input), the label, the read-page number and the rest of
// its 972-byte save record kept whole; the script commands come later.
#include "game/gui/framework/cStateRecord.h"
#include "game/gui/framework/uAppGUI.h"

class rGUIMessage;

namespace nVX {

class uScriptPlayer : public uAppGUI {
    KX_DECLARE_CLASS(uScriptPlayer)

public:
    static constexpr u32 STATE_RUNNING = 1u << 0;
    static constexpr u32 STATE_WAITING = 1u << 3;
    static constexpr u32 STATE_BYTES = 972;

    explicit uScriptPlayer(s32 index = 0) : mIndex(index) {}
    ~uScriptPlayer() override;
    // A player of index 0-4 through the class's record; null without memory.
    static uScriptPlayer* create(s32 index);

    // Loads the message file of script `script` (again when `reload` is set
    // or another is loaded) and shows `label`. Script -1, or a file that does
    // not load, files jump request 1 and fails.
    bool loadMessage(s32 script, s32 label, bool reload);
    void storeState(u8* record) const;
    // Takes a record back with the global script number of the saved
    // position; a running player loads its script again.
    void restoreState(const u8* record, s32 script);

    bool isRunning() const { return (mState & STATE_RUNNING) != 0; }
    s32 getIndex() const { return mIndex; }
    s32 getScriptNo() const { return mScriptNo; }

    u32 mState = 0;
    s32 mLabelNo = 0;
    s32 mReadFlgPageNo = -2;
    u32 mFlag = 0;
    // The record past the fields above.
    cStateRecord<STATE_BYTES - 12> mRest;

private:
    s32 mIndex;
    s32 mScriptNo = -1;
    rGUIMessage* mpMessage = nullptr;
};

}  // namespace nVX
