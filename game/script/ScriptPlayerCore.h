#pragma once
// cScriptPlayerCore: what the script players of both episode sets share
// beside their GUI unit: the fields that both keep under the same names,
// the typed-character ring, the rules of blanks, punctuation and talking,
// the frame, colour and transition tables, and the small helpers that
// command handlers of both sets call. The players derive from uAppGUI and
// from this class; set-specific services stay in the players.
#include "app/unit/cUnitRef.h"
#include "core/math/KxRandom.h"
#include "game/script/cScriptParam.h"

class cGUIInstance;
class cGUIInstNull;
class cGUIObjScript;
class cGUIObjText;
class rGUIMessage;
class uMsgWndGUI;

class cScriptPlayerCore {
public:
    static constexpr u32 PLAYER_NUM = 5;
    static constexpr u32 RING_SIZE = 128;
    static constexpr u32 NAME_SIZE = 64;
    static constexpr u32 WORK_NUM = 4;
    static constexpr u32 READ_FLAG_NONE = 0xFFFFFFFFu;
    static constexpr u32 READ_FLAG_UNSET = 0xFFFFFFFEu;
    // The thought (aside) colour of command 7 for players 2-4.
    static constexpr u32 ASIDE_COLOR = 0xFFFAD718u;
    static constexpr u32 WHITE = 0xFFFFFFFFu;
    static constexpr u32 FRAME_TABLE_SIZE = 10;
    static constexpr u32 TRANSITION_ROWS = 14;
    // Message windows by player: GUI 37 for players 0-1, 0 for the others.
    static constexpr u32 MSG_WND_GUI = 0;
    static constexpr u32 MSG_WND_GUI_UP = 37;
    static constexpr u32 BACKLOG_GUI = 2;
    static constexpr u32 MENTAL_GAUGE_GUI = 16;
    static constexpr u32 SUB_PANEL_GUI = 33;
    static constexpr u32 TALK_CHAR_GUI = 46;
    static constexpr u32 PRIORITY_LOWER = 223;
    static constexpr u32 PRIORITY_UPPER = 600;

    explicit cScriptPlayerCore(s32 id) : mID(id) {}
    virtual ~cScriptPlayerCore() = default;
    cScriptPlayerCore(const cScriptPlayerCore&) = delete;
    cScriptPlayerCore& operator=(const cScriptPlayerCore&) = delete;

    // ---- Frame tables (values at 60 frames per second, scaled to mFps) ----
    // Entries 0-9; any other index gives 0.
    static f32 getMoveFrames(s32 n);
    static f32 getFadeFrames(s32 n);
    static f32 getEffectFrames(s32 n);
    static f32 getMoveFramesChecked(s32 n) { return getMoveFrames(n); }
    static f32 getFadeFramesChecked(s32 n) { return getFadeFrames(n); }
    // The volume tables of the sound and effect commands: level
    // 1.0 - 0.1 x index (below 0 as 0, above 10 as 10), and the time of
    // index 0-9 in milliseconds (0 outside).
    static f32 getVolumeLevel(s32 index);
    static s32 getVolumeTime(s32 index);
    // arg[n] read as unsigned, as frames; 0.001 for 0 and for n outside 0-7.
    f32 getArgFrames(s32 n) const;
    // The main system's frames per second (60 without it).
    static f32 getFps();

    // ---- Colours and fades ----
    // Colour command k packed as R | G << 8 | B << 16 | A << 24; `upper`
    // when a player 0 or 1 runs and the player is not ignored.
    static u32 getTextColor(u32 k, bool upper);
    // Row 0-13, column 0 (out) or 1 (in): the fade kind and frame index;
    // false outside the table.
    static bool getTransition(s32 row, s32 column, s32& kind, s32& frameIndex);
    // The master fade of both sets: type 0 fades back from the present
    // colour when the fader covers; 1-6 fade out to black, white, red, blue,
    // green or (236, 254, 213) unless fully out in that colour already. Mode
    // other than 0 or 1 does nothing.
    static void startMasterFade(s32 type, s32 mode, f32 frames);
    static bool isMasterFading();

    // ---- The typed-character ring ----
    // A full ring ends the program through the fatal reporter.
    void pushRing(u32 code);
    // The character `back` places before the last typed one (0: the last);
    // 0 when there are fewer.
    u32 ringFromEnd(u32 back) const;
    void clearRing() { mRingHead = mRingCount = 0; }
    u32 getRingCount() const { return mRingCount; }

    // ---- Text rules ----
    // Japanese text while the GUI's text language is 0.
    static bool isJapaneseText();
    static bool isBlank(u32 code, bool japanese) { return code == (japanese ? 0x3000u : 0x20u); }
    // Blanks and punctuation: no end of the speaker's silence.
    static bool isPausingChar(u32 code, bool japanese);
    // Whether the last typed characters mean the speaker has stopped.
    bool lastCharsStopTalking(bool japanese) const;

    // ---- Helpers of the command handlers ----
    // The weighted pick over mParam (opcode 39: args 3-5; else 0, 2, 4, 6);
    // index i for 39, else 2i + 1. All-zero weights give index 3.
    s32 pickWeightedChoice();
    static KxRandom& random();
    void resetRoutine() {
        mRoutineNo = 0;
        mRoutineTimer = 0.0f;
    }
    // Copies a name of at most 63 characters and always terminates it.
    void setJumpLabelName(const char* name);
    // The player's own message window, or null.
    uMsgWndGUI* getOwnMsgWnd(bool open) const;
    // The wait and page fields that both resets clear.
    void resetPageFields();

    // ---- Shared fields (property names in the players' lists) ----
    s32 mID;
    cGUIInstNull* mpScriptPos = nullptr;
    cGUIInstNull* mpPageNode = nullptr;
    cGUIInstance* mpCommandInst = nullptr;
    cGUIInstance* mpScriptInst = nullptr;
    cGUIObjScript* mpScriptObj = nullptr;
    cGUIObjText* mpSecondText = nullptr;
    cGUIObjText* mpTogetherText = nullptr;
    rGUIMessage* mpMsgRes = nullptr;
    s32 mMessageFileNo = -1;
    u32 mLabelNo = 0;
    u32 mPageNo = 0;
    u32 mReadFlgPageNo = READ_FLAG_UNSET;
    u32 mDrawCharNum = 0;
    cUnitRef mTalkChr;
    s32 mTalkChrID = 0;
    s32 mTalkNameTagID = 0;
    s32 mTalkTextSE = 0;
    u32 mExcelRow = 0;
    u32 mMacroFileNo = 0;
    u32 mMacroLabel = 0;
    u32 mTextColor = WHITE;
    u32 mExtendRoutine = 0;
    u32 mPageClearType = 0;
    s32 mExtendRoutineLateFrame = 0;
    cScriptParam mParam{};
    u32 mWork[WORK_NUM] = {};
    u32 mRoutineNo = 0;
    f32 mRoutineTimer = 0.0f;
    u32 mRoutineSubStep = 0;
    u32 mTogetherLabel = 0;
    u32 mTogetherPage = 0;
    u32 mReqLabelNo = 0;
    u32 mSceneJumpNo = 0;
    u32 mBranchSceJumpNo = 0;
    u32 mBgScriptjumpIndex = 0;
    u32 mRetryJumpNo = 0;
    u32 mJumpFileNo = 0;
    char mJumpLabelName[NAME_SIZE] = {};
    cUnitRef mUnitRef[2];
    u32 mRing[RING_SIZE] = {};
    u16 mRingHead = 0;
    u16 mRingCount = 0;
    f32 mPendingSpeed = 0.0f;
    s32 mTalkHold = 0;
};
