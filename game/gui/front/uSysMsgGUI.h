#pragma once
// uSysMsgGUI (GUI id 20): the system message and question
// dialog. Callers open it with a message number, an answer mode and a
// window size, poll its routine (0 idle) and flag bit 0 (open) every frame,
// read the result (0 first answer, 1 second, 2 single, 3 none) and close it.
//
// The message's own tags say what it asks, in text order: "CHOI k d c"
// sets the answer kind k (0 none: the dialog closes by itself once shown;
// 1 one answer, 2, on the centre button; 2 and 3 two answers, 0 and 1, on
// the left and right buttons, that pad buttons 13 and 11 move the cursor
// between), the default cursor d and the cancel answer c; "CLS" closes the
// window after the answer, which else stays open for the caller to close or
// fill anew; "PRGI", "PRGD" and "PRGS" show the loading or saving indicator.
// A message without "CHOI" answers as its display mode has it (modes 1 and
// 3 one answer, modes 4 and 8 two from cursor 0, the others wait for their
// caller), so that the screens' messages that carry no tag still ask.
// Cancel (button 1) on a two-answer question moves the cursor to the cancel
// answer, or decides it when the cursor is there. A message number beyond the
// message file shows the empty text.
//
// The layout holds a window group for each of the four sizes (S, M, L and
// the English L), each with its text, its three answer buttons and its
// loading and saving indicators; objects the layout lacks, or of another
// class, count as absent and are skipped. The plain window "i_window" with
// "m_text" (and the answer titles ANSWER_LABELS, the cursor's marked by
// "> ") shows the message too, for layouts without the size groups.
#include <string>
#include <vector>

#include "game/app/area/AreaGUIControls.h"
#include "game/gui/framework/uAppGUI.h"
#include "game/gui/front/SaveLoadElements.h"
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
    // The layout's window, whose "m_text" shows the message.
    static constexpr const char* WINDOW_INSTANCE = "i_window";
    static constexpr u32 DRAW_PRIORITY = 510000;
    // Window sizes 0-3 and display modes 0-8; others open as these.
    static constexpr s32 SIZE_NUM = 4, SIZE_DEFAULT = 1;
    static constexpr s32 MODE_NUM = 9, MODE_DEFAULT = 2;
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
    enum Routine : u32 { IDLE = 0, OPENING = 1, CLOSING = 2, SHOWN = 3, ANSWER = 4 };
    enum Answer : s32 { ANSWER_FIRST = 0, ANSWER_SECOND = 1, ANSWER_SINGLE = 2, ANSWER_NONE = 3 };
    enum Button : u32 { BUTTON_DECIDE = 0, BUTTON_CANCEL = 1, BUTTON_RIGHT = 11, BUTTON_LEFT = 13 };
    // What a message asks; KIND_BY_MODE until its "CHOI" tag says.
    enum AnswerKind : s32 { KIND_BY_MODE = -1, KIND_NONE = 0, KIND_SINGLE = 1, KIND_YES_NO = 2, KIND_YES_NO_ALT = 3 };

    uSysMsgGUI();
    ~uSysMsgGUI() override;
    void buildPropertyList(KxPropertyList& list) override;
    void init() override;
    void move() override;

    // The play-open-sound flag and the decide sound are kept for the
    // dialog's sounds (SOUND_OPEN, SOUND_CURSOR, SOUND_CANCEL and the decide
    // sound), which it does not request yet.
    void open(s32 message, s32 answerMode, s32 windowSize, bool playOpenSound, s32 decideSound) override;
    s32 getResult() const override { return mCursor; }
    // At once (idle, hidden, text emptied) or through the one-frame closing.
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
    s32 mAnswerKind = KIND_BY_MODE;
    s32 mDefaultCursor = ANSWER_FIRST;
    s32 mCancelAnswer = ANSWER_SECOND;

private:
    void setRoutine(u32 routine) { mRno = (mRno & ~0xFFFFu) | routine; }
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
    void clearTexts();
    void writeTexts();
    void updateIndicators();
    void openWindow();
    void closeWindow();
    // ---- The slot preview of display mode 0 ----
    void bindSlotPanels();
    s32 previewSlot() const;
    cSaveLoadSlot* previewPanel();
    void showPreview();
    void closePreview();
    void hidePreview();
    // ---- The buttons ----
    cButton& buttonOf(s32 position) { return mButtons[mWindowSize * POS_NUM + position]; }
    void presentButtons();
    void moveCursor(s32 answer);
    void hideButtons(bool animated);

    void takeText();
    // The message's tags run as its text is taken, typed at once.
    void runTextTags();
    void takeChoice(const char* arguments);
    // The kind the tags set, else the one of the display mode.
    s32 effectiveKind() const;
    bool asksTwoAnswers() const { return effectiveKind() >= KIND_YES_NO; }
    // The answers' titles as the mode and cursor have them, or none.
    void showAnswers(bool shown);
    void updateAnswer();
    void updateTwoAnswers();
    void decide(s32 answer);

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
    std::string mText;
    std::string mAnswerTitles[2];
    std::vector<TagNode> mTagNodes;
};
