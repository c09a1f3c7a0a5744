#pragma once
// uBackLogGUI: the back log (GUI id 2). It keeps the last 50 lines the
// player read as a ring of source records (script file, message, speaker,
// kind), carries the ring through saves, and each time it opens rebuilds
// every line's text from the message files and shows them as a list that
// scrolls by pad, wheel and the sub-panel's scroll bar.
//
// The store (ring, names, save block) is in uBackLogGUI.cpp, the line texts
// in BackLogLineText.cpp, the screen in BackLogScreen.cpp.
#include "game/gui/framework/cButtonGuideRequest.h"
#include "game/gui/framework/cTouchCtrl.h"
#include "game/gui/framework/cTutorialButtonIconList.h"
#include "game/gui/framework/uAppGUI.h"
#include "game/gui/story/cBackLogLine.h"

class rGUIMessage;
class cGUIInstNull;
class uSubPanelBacklogBarGUI;

class uBackLogGUI : public uAppGUI {
    KX_DECLARE_CLASS(uBackLogGUI)

public:
    static constexpr const char* LAYOUT = "UI\\0_system\\04_log\\backlog";
    static constexpr u32 LINE_NUM = 50;
    static constexpr u32 PAIR_FILE_NUM = 5;
    static constexpr u32 DRAW_PRIORITY = 350;
    static constexpr u32 KIND_MAX = 15;
    // Labels of the script files' system texts.
    static constexpr s32 LABEL_EMPTY_LOG = 29;
    // Instances and line objects of the layout.
    static constexpr u32 INST_BOUND = 7;
    static constexpr u32 INST_LINE = 9;
    static constexpr u32 INST_SERIF_NEW = 11;
    static constexpr u32 INST_LIST = 12;
    static constexpr u32 INST_SERIF_OLD = 13;
    static constexpr u32 OBJ_TEXT_JAPANESE = 15;
    static constexpr u32 OBJ_TEXT_OTHER = 18;
    static constexpr u32 OBJ_NAME = 3;
    // Flows and sequences.
    static constexpr u32 FLOW_IDLE = 1;
    static constexpr u32 FLOW_OPEN = 3;
    static constexpr u32 FLOW_OPENED = 4;
    static constexpr u32 FLOW_CLOSE = 5;
    static constexpr u32 SEQ_NO_NAME = 1;
    static constexpr u32 SEQ_NAMED = 1000002;
    static constexpr u32 OPEN_FLAG_OPEN = 1u << 0;
    static constexpr u32 OPEN_FLAG_FITS = 1u << 1;
    static constexpr f32 LINE_PITCH = 213.0f;
    static constexpr f32 HOLD_FAST_SECONDS = 0.75f;
    // App pad buttons: scroll to newer and to older lines, the pointer.
    static constexpr u32 BUTTON_NEWER = 12;
    static constexpr u32 BUTTON_OLDER = 10;
    static constexpr u32 BUTTON_POINTER = 49;
    static constexpr u32 BUTTON_CANCEL = 1;
    // Where the guide item's icon style lies among its bar bytes.
    static constexpr u32 GUIDE_ICON_STYLE_OFFSET = 8;

    enum State : s32 { STATE_IDLE = 0, STATE_OPENING = 1, STATE_CLOSING = 2, STATE_SHOWN = 3 };

    // Which table a line of kind 3 or 4 names (its `mParam0`), and the
    // lookups of the court record's definition tables: the name message of
    // an evidence or cast row of set `set`, or -1 outside the table. They
    // answer -1 until the court record's owner sets them.
    using ItemNameLookup = s32 (*)(s32 set, u32 row);
    static ItemNameLookup spEvidenceNameNo;
    static ItemNameLookup spCastNameNo;
    // The pair-reasoning hit line: the message of row `row` of hit table
    // `table`, or -1 beyond it; -1 until the pair-reasoning owner sets it.
    using HitLineLookup = s32 (*)(u32 table, u32 row);
    static HitLineLookup spHitLine;

    uBackLogGUI();
    ~uBackLogGUI() override;
    void buildPropertyList(KxPropertyList& list) override;

    // ---- The ring (uBackLogGUI.cpp) ----
    // Appends a line of set QK or VX; the oldest makes room when the ring is
    // full. Returns the new line count.
    s32 addLineQK(s32 fileNo, s32 labelNo, s32 pageNo, s32 nameId, s32 kind, s32 remap, s32 param0, s32 param1);
    s32 addLineVX(s32 fileNo, s32 labelNo, s32 pageNo, s32 nameId, s32 kind, s32 remap, s32 param0, s32 param1);
    // The ring emptied; the current set's name column at its no-name entry.
    void resetLog();
    // The line `age` lines older than the newest (0 the newest), or null.
    const cBackLogLine* getLine(u32 age) const;
    const cBackLogLine& getRecord(u32 index) const { return mLines[index < LINE_NUM ? index : 0]; }
    s32 getLogNum() const { return mLogNum; }

    // ---- Save block ----
    static constexpr u32 RECORD_BYTES = nBackLogSaveBlock::SIZE;
    // Copies the ring into and out of a 1,412-byte block; only the current
    // set's name column. A block that breaks the ring's invariants loads as
    // an empty ring.
    void storeToSave(u8* block) const;
    void loadFromSave(const u8* block);

    // ---- Names ----
    // The QK name remap of name ids 100 and 2 by system flags 87 and 88.
    static s32 getNameIdQK(s32 nameId);
    // A QK character's name: add-on characters from 153 on from the add-on
    // name file, others the name file's message `nameId`; "" when missing.
    const char* getCharacterName(s32 charId, s32 nameId) const;
    // (Re)loads the add-on name, evidence and cast files; false when the
    // name or evidence file does not load.
    bool loadAddOnNames();
    // Message `number` of `file`, "" when either is missing.
    static const char* messageOf(const rGUIMessage* file, s64 number);

    // ---- Line texts (BackLogLineText.cpp) ----
    // Writes the text of `line` from the cached script file by its kind.
    void buildLineText(cBackLogLine& line);
    // A button-icon tag code of either set: true, with an icon added to the
    // list, when the code names a button.
    bool addButtonIconQK(s32 code);
    bool addButtonIconVX(s32 code);
    const cTutorialButtonIconList& getIconList() const { return mIconList; }

    // ---- The screen (BackLogScreen.cpp) ----
    void init() override;
    // Lays the lines out and builds their texts; before open.
    void buildLog();
    void open();
    void close();
    void update() override;
    void draw(cDraw& draw) override;
    void onFlowChange(const nGUI::FlowRecord* record, const nGUI::FlowRecord* old) override;
    void onFlowEnd() override;
    void requestDelete() override;
    void clearLineTexts();
    void syncScrollBar();
    bool isScrollDragging() const { return mScrollState == 7; }
    bool isOpen() const { return (mOpenFlags & OPEN_FLAG_OPEN) != 0; }
    bool isAtRest() const { return mState == STATE_IDLE || mState == STATE_SHOWN; }
    bool fitsOnOneScreen() const { return (mOpenFlags & OPEN_FLAG_FITS) != 0; }

    // ---- Fields (the property list's first) ----
    s32 mState = STATE_IDLE;
    s32 mScrollState = 0;
    f32 mSpeedMax = 5.0f;
    f32 mSpeedHighMax = 72.0f;
    f32 mSpeedTouchMax = 200.0f;
    s32 mLogNext = 0;
    s32 mLogTop = 0;
    s32 mLogNum = 0;
    f32 mBasePosY = 0.0f;
    f32 mTargetPosY = 0.0f;
    f32 mMaxScrollY = 0.0f;
    f32 mSpeed = 5.0f;
    f32 mScrollBarSize = 0.0f;
    f32 mScrollBarMaxY = 0.0f;
    cGUIInstance* mpInstSerifNew = nullptr;
    cGUIInstance* mpInstSerifOld = nullptr;
    f32 mSerifNewY = 0.0f;
    f32 mSerifOldY = 0.0f;

    u32 mOpenFlags = 0;
    f32 mSyncPosY = 0.0f;
    f32 mHoldTimeOld = 0.0f;
    f32 mHoldTimeNew = 0.0f;
    f32 mSpeedRate = 1.0f;
    // The step of the modes 1 and 3 while the script holds them (stays 0).
    f32 mTargetStep = 0.0f;
    u8 mPlaceholder = 0;
    cGUIInstance* mpInstList = nullptr;
    cButtonGuideRequest mButtonGuide;
    cTutorialButtonIconList mIconList;
    cTouchCtrl mTouch;

    rGUIMessage* mpNameFile = nullptr;
    rGUIMessage* mpChoiceFile = nullptr;
    rGUIMessage* mpTopicFile = nullptr;
    rGUIMessage* mpEvidenceFile = nullptr;
    rGUIMessage* mpCastFile = nullptr;
    rGUIMessage* mpPlaceFile = nullptr;
    rGUIMessage* mpAddOnNameFile = nullptr;
    rGUIMessage* mpAddOnEvidenceFile = nullptr;
    rGUIMessage* mpAddOnCastFile = nullptr;
    rGUIMessage* mpPairFile[PAIR_FILE_NUM] = {};
    rGUIMessage* mMsgCache = nullptr;
    s32 mMsgCacheNo = 0;

private:
    template <bool QK>
    s32 addLine(s32 fileNo, s32 labelNo, s32 pageNo, s32 nameId, s32 kind, s32 remap, s32 param0, s32 param1);
    void loadMessageFiles();
    void releaseMessageFiles();
    void releaseCache();
    // The line texts by kind.
    void buildPlainText(cBackLogLine& line, const char* message);
    void scanIcons(cBackLogLine& line);
    void buildItemText(cBackLogLine& line, const char* message);
    void buildHitLineText(cBackLogLine& line, const char* message);
    const char* characterNameOf(s32 charId, bool one) const;
    bool addIcon(u32 button);
    void setButtonGuideIconStyle();
    // The screen's steps.
    void bindLines();
    void buildTexts();
    void layOutLines(f32 base);
    // A marker shown in its resting sequence.
    void showMarker(cGUIInstance* marker);
    void setUpScrollBar();
    void scrollByInput();
    void scrollToTarget();
    void placeLines();
    void followScrollBar();
    uSubPanelBacklogBarGUI* scrollBar() const;

    cBackLogLine mLines[LINE_NUM];
};
