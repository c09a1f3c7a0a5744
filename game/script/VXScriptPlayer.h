#pragma once
// nVX::uScriptPlayer: a script player of the VX set. It follows the QK
// player's design with one state word (bits named once in ScriptBits.h),
// its own dispatch table with the set's short continuations
// (VXScriptCommands.cpp) and its own set's services; its save block is
// VXScriptPlayerState.cpp's.
#include "game/gui/framework/cStateRecord.h"
#include "game/gui/framework/cTutorialButtonIconList.h"
#include "game/gui/framework/uAppGUI.h"
#include "game/script/ScriptBits.h"
#include "game/script/ScriptDispatch.h"
#include "game/script/ScriptPlayerCore.h"

class cGUIObjScript;
class uSubPanelCtrlGUI;
class uInvestigationGUI;
class uCourtRecordGUI;

namespace nVX {

class sScenario;

class uScriptPlayer : public uAppGUI, public cScriptPlayerCore {
    KX_DECLARE_CLASS(uScriptPlayer)

public:
    using Bit = nScriptBits::Bit;
    using Dispatch = cScriptDispatch<uScriptPlayer>;
    static constexpr u32 STATE_BYTES = 972;
    static constexpr s32 NO_SPEAKER_NAME = 68;
    // Request bits 6-12, 16, 17 and 25 of the word, cleared by every pass.
    static constexpr u32 CLEARED_REQUESTS = ~0xFDFCE03Fu;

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
    // Runs the master fade of a transition-table row and column; nothing
    // outside the table.
    void fadeByTransitionTable(s32 row, s32 column);

    // ---- Short continuations ----
    void runTimedWait();
    void runShortTimedWait();
    void runJumpArg2AndEnd() {
        requestLabel(mParam.arg[2]);
        endExtendRoutine();
    }
    void runBranchArg0();
    void runBgScriptArg0();
    void runUnitGone();
    void waitMessageEffect() { endExtendRoutine(); }
    void runPresentedItemJump();
    void runPendingB() { setBit(nScriptBits::REQ_PENDING_B); }
    void runPendingA() { setBit(nScriptBits::REQ_PENDING_A); }
    void runThanks() { setBit(nScriptBits::REQ_THANKS); }

    // ---- The state word ----
    bool testBit(Bit bit) const { return (mFlag[0] & nScriptBits::vxMask(bit)) != 0; }
    void setBit(Bit bit, bool on = true) {
        mFlag[0] = on ? mFlag[0] | nScriptBits::vxMask(bit) : mFlag[0] & ~nScriptBits::vxMask(bit);
    }

    u32 mFlag[1] = {};
    f32 mMuzaiPageClearHoldTime = 0.0f;
    f32 mMessageYOffset = 0.0f;

private:
    void jumpToNamedLabel(s32 player);
#include "game/script/ScriptPlayerPrivateMembers.inc"
};

#include "game/script/ScriptPlayerRegistrations.inc"

}  // namespace nVX
