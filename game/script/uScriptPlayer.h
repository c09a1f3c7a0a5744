#pragma once
// nQK::uScriptPlayer: a script player of the QK set (the scenario manager
// makes five, numbered 0-4). It shows one label of a message file page by
// page through its text object, runs the command records that typing
// reaches (one dispatch table of the set, QKScriptCommands.cpp), lets a
// command wait in a per-frame continuation, and carries out the jump
// requests that commands set in its state words after the frame's typing.
// The page end, the save block (QKScriptPlayerState.cpp) and the command
// families come with their own files.
#include "game/gui/framework/cStateRecord.h"
#include "game/gui/framework/cTutorialButtonIconList.h"
#include "game/gui/framework/uAppGUI.h"
#include "game/script/ScriptBits.h"
#include "game/script/ScriptDispatch.h"
#include "game/script/ScriptPlayerCore.h"

class cGUIObjScript;
class rGUIMessage;
class uSubPanelCtrlGUI;
class uInvestigationGUI;
class uCourtRecordGUI;

namespace nQK {

class sScenario;
class uCharacter;

class uScriptPlayer : public uAppGUI, public cScriptPlayerCore {
    KX_DECLARE_CLASS(uScriptPlayer)

public:
    using Bit = nScriptBits::Bit;
    using Dispatch = cScriptDispatch<uScriptPlayer>;
    static constexpr u32 STATE_RUNNING = 1u << nScriptBits::RUNNING;
    static constexpr u32 STATE_WAITING = 1u << nScriptBits::PAGE_END;
    static constexpr u32 STATE_BYTES = 980;
    static constexpr s32 NO_SPEAKER_NAME = 49;
    static constexpr s32 TALK_SE_SILENT = 12;
    static constexpr u32 MOTION_QUEUE_SIZE = 16;
    static constexpr u32 CHARACTER_ALIAS_FROM = 4;
    static constexpr u32 CHARACTER_ALIAS_TO = 110;

#include "game/script/ScriptPlayerMembers.inc"
#include "game/script/commands/CharacterCommandMembers.inc"
#include "game/script/commands/CameraCommandMembers.inc"
#include "game/script/commands/ScreenEffectCommandMembers.inc"
#include "game/script/commands/ShadowCommandMembers.inc"
#include "game/script/commands/SoundCommandMembers.inc"
#include "game/script/commands/TextCommandMembers.inc"
#include "game/script/commands/InvestigationCommandMembers.inc"
#include "game/script/commands/CutCommandMembers.inc"
#include "game/script/commands/TutorialCommandMembers.inc"
#include "game/script/commands/JumpCommandMembers.inc"
#include "game/script/commands/TrialCommandMembers.inc"
#include "game/script/commands/SequenceCommandMembers.inc"
#include "game/script/commands/ScalesCommandMembers.inc"
#include "game/script/commands/StageCommandMembers.inc"
#include "game/script/commands/StagedTransitionMembers.inc"
#include "game/script/commands/PairReasoningCommandMembers.inc"
#include "game/script/commands/FlagCommandMembers.inc"
#include "game/script/commands/DetectiveCommandMembers.inc"
#include "game/script/commands/ChapterEndCommandMembers.inc"
#include "game/script/ScriptPageEndMembers.inc"
    bool loadMessageByLabelName(u32 file, const char* name, s32 player);
    void setSkip(bool on) { setBit(nScriptBits::SKIP, on); }
    void getTextColor(u32& colour, u32 k, bool ignorePlayer) const;

    // ---- State words ----
    bool testBit(Bit bit) const { return (mFlag[nScriptBits::qkWord(bit)] & nScriptBits::qkMask(bit)) != 0; }
    void setBit(Bit bit, bool on = true) {
        u32& word = mFlag[nScriptBits::qkWord(bit)];
        word = on ? word | nScriptBits::qkMask(bit) : word & ~nScriptBits::qkMask(bit);
    }

    bool isWaitingForInput() const { return testBit(nScriptBits::PAGE_END); }
    s32 getIndex() const { return mID; }
    s32 getScriptNo() const { return mMessageFileNo; }
    // The text of the message shown, or null.
    const char* getShownText() const;

    u32 mFlag[2] = {};
    u32 mFontFilter[2] = {0xFFFFFFFFu, 0xFFFFFFFFu};
    u32 mDemoFontFilter[2] = {0xFFFFFFFFu, 0xFFFFFFFFu};
    u32 mCommandValue = 0;
    struct MotionEntry {
        u16 mCharacter;
        u16 mAction;
    };
    // ---- The motion queue: actions applied one after another ----
    // A full queue (16 entries) takes no more.
    void pushMotionQueue(s32 id, s32 action, bool noStart);
    // The entry after the cursor to its character, when there is one.
    void applyNextQueuedMotion();
    // The entry last applied names a present character that still plays
    // its action.
    bool isQueuedMotionPending();
    void resetMotionQueueCursor() { mMotionCursor = mMotionLast = -1; }
    MotionEntry mMotionQueue[MOTION_QUEUE_SIZE] = {};
    u32 mMotionNoStart = 0;
    s16 mMotionCursor = -1;
    s16 mMotionLast = -1;
    static f32 mMessagePositionOffset;
    static f32 mSubtitleMessagePositionOffset;

private:
    void placeScriptInstance();
    void jumpToNamedLabel(s32 player);
    uCharacter* findCharacter(s32 id) const;
#include "game/script/ScriptPlayerPrivateMembers.inc"
};

#include "game/script/ScriptPlayerRegistrations.inc"

}  // namespace nQK
