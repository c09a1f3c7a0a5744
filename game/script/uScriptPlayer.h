#pragma once
// nQK::uScriptPlayer: a script player of the QK set (the scenario manager
// makes five, numbered 0-4). Least form: it loads the message file of a
// global script number, shows one message of it, and keeps the state word
// (bit 0 running, bit 3 waiting for the player's input), the label and the
// read-page number in its 980-byte save record; the script commands come
// later.
#include "game/gui/framework/uAppGUI.h"

class rGUIMessage;

namespace nQK {

class uScriptPlayer : public uAppGUI {
    KX_DECLARE_CLASS(uScriptPlayer)

public:
    static constexpr u32 STATE_RUNNING = 1u << 0;
    static constexpr u32 STATE_WAITING = 1u << 3;
    static constexpr u32 STATE_BYTES = 980;

    explicit uScriptPlayer(s32 index = 0);
    ~uScriptPlayer() override;
    // A player of index 0-4 through the class's record; null without memory.
    static uScriptPlayer* create(s32 index);

    // Shows message `label` of script `script`'s message file, loading the
    // file when another is loaded or `reload` is set. Script -1, or a file
    // that does not load, files jump request 1 and fails.
    bool loadMessage(s32 script, s32 label, bool reload);
    void storeState(u8* record) const;
    // Takes a record back; a running player loads its script again.
    void restoreState(const u8* record, s32 script);

    bool isRunning() const { return (mState & STATE_RUNNING) != 0; }
    bool isWaitingForInput() const { return (mState & STATE_WAITING) != 0; }
    s32 getIndex() const { return mIndex; }
    s32 getScriptNo() const { return mScriptNo; }
    // The text of the message shown, or null.
    const char* getShownText() const;

    u32 mState = 0;
    s32 mLabelNo = 0;
    s32 mReadFlgPageNo = -2;
    u32 mFlag = 0;

private:
    s32 mIndex;
    s32 mScriptNo = -1;
    rGUIMessage* mpMessage = nullptr;
};

}  // namespace nQK
