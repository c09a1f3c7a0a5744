#pragma once
// uSysMsgGUI (GUI id 20): the system message and question
// dialog. Callers open it with a message number, a display mode and a
// window size, poll its routine (0 idle), flag bit 0 (open) and flag bit 5
// (decided) every frame, read the result (0 first answer, 1 second, 2
// single, 3 none) and close it.
//
// It runs as routines on the routine word (byte 0 routine, byte 1 step):
// 1 opening, 3 typing, 4 answer, 5 after the answer, 2 closing after the
// message, 6 closing on request, 8 end. The message's own tags say what it
// asks, as typing passes them: "CHOI k d c" sets the answer kind k (0 none:
// the dialog closes by itself once typed; 1 one answer, 2, on the centre
// button; 2 and 3 two answers, 0 and 1, on the left and right buttons), the
// default cursor d and the cancel answer c; "CLS" closes the window after
// the answer, which else stays open for the caller; "PRGI", "PRGD" and
// "PRGS" show the loading or saving indicator. A page-end wait in the text
// shows the centre button, which turns the page.
//
// The layout holds a window group for each of the four sizes (S, M, L and
// the English L), each with its text, its three answer buttons and its
// loading and saving indicators; objects the layout lacks, or of another
// class, count as absent and are skipped. Without the mode's text object
// the message's tags run as the window opens and the text counts as typed.
// The plain window "i_window" with "m_text" (and the answer titles
// ANSWER_LABELS, the cursor's marked by "> ") shows the message too, for
// layouts without the size groups.
#include <string>
#include <vector>

#include "game/app/area/AreaGUIControls.h"
#include "game/gui/framework/uAppGUI.h"
#include "game/gui/front/SaveLoadElements.h"
#include "game/gui/framework/cTouchCtrl.h"
#include "game/gui/front/SysMsgButton.h"

class cResource;
class cGUIInstAnimation;
class cGUIInstNull;
class cGUIObjMessage;
class cGUIObjNull;
class cGUIObjSysMsg;
class rGUIMessage;
struct cSysMsgTagNode;

class uSysMsgGUI : public uAppGUI, public cSysMsgControl {
    KX_DECLARE_CLASS(uSysMsgGUI)

public:
    static constexpr const char* LAYOUT = "UI\\4_menu\\40_title\\dialog";
    static constexpr const char* MESSAGES = "msgCommon\\system_jpn";
    static constexpr const char* TITLE_MESSAGES = "msgCommon\\system_title_jpn";
    static constexpr const char* DEMO_SKIP_MESSAGES = "msgCommon\\text_window_jpn";
    using cButton = cSysMsgButton;
    // The text objects, indexed as the window sizes that show them.
    enum Text : s32 { TEXT_MESSAGE = 0, TEXT_QUESTION = 1, TEXT_SYSTEM_L = 2, TEXT_SYSTEM = 3, TEXT_NUM = 4 };
    enum Indicator : s32 { IND_LOADING = 0, IND_SAVING = 1, IND_SAVING_UP = 2, IND_NUM = 3 };
    enum Position : s32 { POS_LEFT = 0, POS_RIGHT = 1, POS_CENTRE = 2, POS_NUM = 3 };
    static constexpr s32 BUTTON_NUM = 12;
    // The save/load screen whose current slot display mode 0 previews.
    static constexpr u32 SAVE_LOAD_GUI = 54;
    static constexpr u32 AUTO_SLOT = 20;
    // The buttons' labels: the single answer, and the two answers of kinds 2 and 3.
    static constexpr s32 LABEL_SINGLE = 39;
    static constexpr s32 LABELS_KIND2[2] = {35, 36};
    static constexpr s32 LABELS_KIND3[2] = {40, 41};
    // System sounds: cursor, cancel, opening (the decide sound is the
    // caller's, SOUND_DECIDE as a rule; the save questions' is SOUND_SAVE).
    static constexpr s32 SOUND_CURSOR = 0, SOUND_CANCEL = 2, SOUND_OPEN = 7, SOUND_SAVE = 9;
    // The indicators' sequences: loading (PRGI), the other loading look
    // (PRGD), saving (PRGS).
    static constexpr u32 SEQ_LOADING = 1, SEQ_LOADING_ALT = 1000010, SEQ_SAVING = 1000009;
    // The layout's window, whose "m_text" shows the message.
    static constexpr const char* WINDOW_INSTANCE = "i_window";
    static constexpr u32 DRAW_PRIORITY = 510000;
    // Window sizes 0-3 and display modes 0-8; others open as these.
    static constexpr s32 SIZE_NUM = 4, SIZE_DEFAULT = 1;
    static constexpr s32 MODE_NUM = 9, MODE_DEFAULT = 2;
    // The display mode of the movies' and scenes' skip questions: its
    // messages come from the demo-skip file, and it leaves a fade as it is.
    static constexpr s32 MODE_DEMO_SKIP = 8;
    // The titles of the first and second answer, and where they show.
    static constexpr s32 ANSWER_TITLES[2] = {100, 101};
    static constexpr const char* ANSWER_LABELS[2] = {"m_answer0", "m_answer1"};
    // Flag word bits.
    static constexpr u32 FLAG_OPEN = 1u << 0;
    static constexpr u32 FLAG_LOADING = 1u << 1;
    static constexpr u32 FLAG_SAVING = 1u << 2;
    static constexpr u32 FLAG_PAGE_CLEAR = 1u << 3;
    static constexpr u32 FLAG_BACK = 1u << 4;
    static constexpr u32 FLAG_DECIDED = 1u << 5;
    static constexpr u32 FLAG_CLOSE_AFTER = 1u << 6;
    enum Routine : u32 {
        IDLE = 0,
        OPENING = 1,
        CLOSING = 2,
        TYPING = 3,
        ANSWER = 4,
        ANSWERED = 5,
        CLOSING_ON_REQUEST = 6,
        END = 8
    };
    enum Answer : s32 { ANSWER_FIRST = 0, ANSWER_SECOND = 1, ANSWER_SINGLE = 2, ANSWER_NONE = 3 };
    enum Button : u32 { BUTTON_DECIDE = 0, BUTTON_CANCEL = 1, BUTTON_RIGHT = 11, BUTTON_LEFT = 13 };
    // What a message asks; none until its "CHOI" tag says.
    enum AnswerKind : s32 { KIND_NONE = 0, KIND_SINGLE = 1, KIND_YES_NO = 2, KIND_YES_NO_ALT = 3 };
    // Frame-delta units after the answers appear in which input is ignored.
    static constexpr f32 INPUT_DELAY = 8.0f;
    static constexpr u32 BUTTON_POINTER = 49;

    uSysMsgGUI();
    ~uSysMsgGUI() override;
    void buildPropertyList(KxPropertyList& list) override;
    void init() override;
    void move() override;

    // A new message in the window; an open window stays, without its
    // opening sequence, and without its open sound in the same size.
    void open(s32 message, s32 answerMode, s32 windowSize, bool playOpenSound, s32 decideSound) override;
    s32 getResult() const override { return mCursor; }
    // At once (hidden, text emptied; the routine left as it is), or through
    // the closing routine.
    void close(bool now) override;
    bool isBusy() const override { return (mFlag & FLAG_OPEN) != 0; }
    // The message files of the current text language again, the text
    // objects bound anew, and the text.
    void reloadTexts() override { reloadLanguage(); }
    void reloadLanguage();
    // The chapter-number, chapter and scenario titles of display modes 4
    // and 5, messages of the title file (-1 for none), written as the
    // window opens.
    void setTitleMessages(s32 number, s32 chapter, s32 scenario) {
        mNumMsgNo = number;
        mChpMsgNo = chapter;
        mSceMsgNo = scenario;
    }
    // Message `number` of the system file; empty for one it does not hold.
    const char* systemMessage(s32 number) const;
    const cButton& getButton(s32 index) const { return mButtons[index >= 0 && index < BUTTON_NUM ? index : 0]; }
    const cButton& buttonAt(s32 position) const { return getButton(mWindowSize * POS_NUM + position); }
    s32 getDecideSound() const { return mDecideSound; }
    bool getPlayOpenSound() const { return mPlayOpenSound; }
    bool isDecided() const { return (mFlag & FLAG_DECIDED) != 0; }
    // What a caller polls for its answer: decided, or the routine ended.
    // (Flag bit 0 is not set yet while the window opens.)
    bool isAnswered() const { return isDecided() || getRoutine() == IDLE; }
    // The properties Loading, Saving and PageClear: flag bits 1, 2 and 3.
    bool isLoading() const { return (mFlag & FLAG_LOADING) != 0; }
    void setLoading(bool on) { setFlag(FLAG_LOADING, on); }
    bool isSaving() const { return (mFlag & FLAG_SAVING) != 0; }
    void setSaving(bool on) { setFlag(FLAG_SAVING, on); }
    bool isPageClear() const { return (mFlag & FLAG_PAGE_CLEAR) != 0; }
    void setPageClear(bool on) { setFlag(FLAG_PAGE_CLEAR, on); }

    u32 getRoutine() const { return mRno & 0xFFu; }
    const std::string& getText() const { return mText; }
    // What answer 0 or 1 shows (empty while the dialog asks no two answers).
    const std::string& getAnswerTitle(s32 answer) const { return mAnswerTitles[answer == 0 ? 0 : 1]; }

    // A tag node of its text reached by typing: "CLS", "PRGD", "PRGI",
    // "PRGS" and "CHOI" take effect; every node is kept in the order it came.
    void onTagNode(const cSysMsgTagNode& node);
    void onTextTag(u32 code, const char* arguments);
    // The window of the size, the back panel and the size's three buttons
    // have played their sequences out.
    bool isSettled();
    s32 getDefaultCursor() const { return mDefaultCursor; }
    f32 getInputDelay() const { return mInputDelay; }
    // The last system sound the dialog asked for (-1 none since cleared).
    s32 getLastSound() const { return mLastSound; }
    void clearLastSound() { mLastSound = -1; }
    s32 getAnswerKind() const { return mAnswerKind; }
    s32 getCancelAnswer() const { return mCancelAnswer; }
    // The text the window's text object shows (empty while closed).
    void showMessageText(const char* text);
    struct TagNode {
        u32 code;
        std::string text;
    };
    const std::vector<TagNode>& getTagNodes() const { return mTagNodes; }

    u32 mFlag = 0;
    s32 mCursor = ANSWER_NONE;
    s32 mMessageNo = -1;
    s32 mMode = 0;
    s32 mWindowSize = 1;
    s32 mWindowSizeShown = 5;
    s32 mNumMsgNo = -1;
    s32 mChpMsgNo = -1;
    s32 mSceMsgNo = -1;
    s32 mAnswerKind = KIND_NONE;
    s32 mDefaultCursor = ANSWER_FIRST;
    s32 mCancelAnswer = ANSWER_SECOND;

private:
    void setRoutine(u32 routine) { mRno = (mRno & ~0xFFFFu) | routine; }
    u32 getStep() const { return (mRno >> 8) & 0xFFu; }
    void setStep(u32 step) { mRno = (mRno & ~0xFF00u) | (step & 0xFFu) << 8; }
    void setFlag(u32 bit, bool on) { mFlag = on ? mFlag | bit : mFlag & ~bit; }
    void loadMessages();
    void releaseMessages();
    // ---- The layout (uSysMsgGUILayout.cpp) ----
    void bindLayout();
    void bindTexts();
    void bindButtons();
    cGUIInstAnimation* animationNamed(const char* name);
    cGUIInstNull* groupNamed(const char* name);
    cGUIInstAnimation* windowOf(s32 size) const;
    void showWindowGroup(bool on);
    void showBack(bool on);
    // The window of the current size plays `sequence`; but for opening and
    // closing, the texts are arranged for the display mode.
    void setWindowSequence(u32 sequence);
    s32 messageTextIndex() const;
    cGUIObjSysMsg* messageText() const;
    void clearTexts();
    void writeTexts();
    void hideSizeText();
    void updateIndicators();
    // ---- The slot preview of display mode 0 ----
    void bindSlotPanels();
    s32 previewSlot() const;
    cSaveLoadSlot* previewPanel();
    void showPreview();
    void closePreview();
    void hidePreview();
    // ---- The routines (uSysMsgGUIRoutines.cpp) ----
    void updateOpening();
    void openWindow();
    void updateTyping();
    void updateAnswer();
    void presentAnswers();
    bool takePadInput();
    bool takeTwoAnswerInput();
    void takePointerInput();
    void moveCursor(s32 answer);
    void decide(s32 answer);
    void updateAnswered();
    void updateClosing();
    void updateClosingOnRequest();
    void updateTail();
    void closeButtons();
    cButton& buttonOf(s32 position) { return mButtons[mWindowSize * POS_NUM + position]; }
    bool buttonsResting() const;
    void hideButtons();
    void playSound(s32 number);

    void takeText();
    // Without the mode's text object the tags run as the text is taken;
    // true when the text holds a stay, which nothing then releases.
    bool runTextTags();
    void takeChoice(const char* arguments);
    bool asksTwoAnswers() const { return mAnswerKind >= KIND_YES_NO && getRoutine() == ANSWER; }
    // The answers' titles as the kind and cursor have them, or none.
    void showAnswers(bool shown);

    cResource* mpGUIMsgSL = nullptr;
    cResource* mpGUIMsgTitle = nullptr;
    cResource* mpGUIMsgDemoSkip = nullptr;
    cGUIInstNull* mpInstNull = nullptr;
    cGUIInstAnimation* mpInstBack = nullptr;
    cGUIInstAnimation* mpIndicators[SIZE_NUM][IND_NUM] = {};
    cGUIObjSysMsg* mpTexts[TEXT_NUM] = {};
    cButton mButtons[BUTTON_NUM];
    // The size groups S, M and L (sizes 2 and 3 share L), their windows.
    cGUIInstNull* mpGroups[3] = {};
    cGUIInstAnimation* mpWindows[SIZE_NUM] = {};
    cGUIObjNull* mpChapterNode = nullptr;
    cGUIObjMessage* mpChapterNumber = nullptr;
    cGUIObjMessage* mpChapter = nullptr;
    cGUIObjMessage* mpScenario = nullptr;
    // The slot panel and the auto-save panel; a panel the layout lacks
    // stays unbound and is skipped.
    cSaveLoadSlot mSlotPanel;
    cSaveLoadSlot mAutoSlotPanel;
    bool mSlotPanelBound = false;
    bool mAutoSlotPanelBound = false;
    bool mPlayOpenSound = true;
    s32 mDecideSound = SOUND_DECIDE;
    f32 mInputDelay = 0.0f;
    cTouchCtrl mTouch;
    s32 mLastSound = -1;
    // A message shown without its text object that ends in a stay.
    bool mUntypedStays = false;
    std::string mText;
    std::string mAnswerTitles[2];
    std::vector<TagNode> mTagNodes;
};
