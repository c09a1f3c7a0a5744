#pragma once
// uSysMsgGUI (GUI id 20): the system message and question
// dialog. Callers open it with a message number, an answer mode and a
// window size, poll its routine (0 idle) and flag bit 0 (open) every frame,
// read the result (0 first answer, 1 second, 2 single, 3 none) and close it.
//
// Least form: the layout "UI\4_menu\40_title\dialog" and the texts of
// "msgCommon\system_jpn" (in the text language) are loaded; the message is
// shown whole in the text object "m_text" of the layout's window, without
// typing, tags or buttons drawn. Opening and closing take one frame each.
// The message's own tags say what it asks, in text order: "CHOI k d c"
// sets the answer kind k (0 none: the dialog closes by itself once shown;
// 1 one answer, 2, on decide or cancel; 2 and 3 two answers, 0 and 1, that
// buttons 13 and 11 move the cursor between), the default cursor d and the
// cancel answer c; "CLS" closes the window after the answer, which else
// stays open for the caller to close or fill anew; "PRGI", "PRGD" and
// "PRGS" show the loading or saving indicator. A message without "CHOI"
// answers as its display mode has it: modes 1 and 3 answer 2 on decide,
// modes 4 and 8 two answers from cursor 0, other modes wait, as progress
// does, for the caller to close them; these close after the answer. Cancel
// (button 1) on a two-answer question moves the cursor to the cancel
// answer, or decides it when the cursor is there. A message number beyond the
// message file shows the empty text (A22). Modes 4 and 8 show their two
// answers' titles (system messages ANSWER_TITLES) in the window's text
// objects ANSWER_LABELS, the cursor's marked by "> ".
#include <string>
#include <vector>

#include "game/app/area/AreaGUIControls.h"
#include "game/gui/framework/uAppGUI.h"

class cResource;
struct cSysMsgTagNode;

class uSysMsgGUI : public uAppGUI, public cSysMsgControl {
    KX_DECLARE_CLASS(uSysMsgGUI)

public:
    static constexpr const char* LAYOUT = "UI\\4_menu\\40_title\\dialog";
    static constexpr const char* MESSAGES = "msgCommon\\system_jpn";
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

    void open(s32 message, s32 answerMode, s32 windowSize, bool playOpenSound, bool second) override;
    s32 getResult() const override { return mCursor; }
    // At once (idle, hidden, text emptied) or through the one-frame closing.
    void close(bool now) override;
    bool isBusy() const override { return (mFlag & FLAG_OPEN) != 0; }
    // The message file of the current text language again, and the text.
    void reloadTexts() override;
    // The titles over the answers: three message numbers (-1 for none).
    void setAnswerLayout(s32 first, s32 second, s32 third) {
        mAnswerLayout[0] = first;
        mAnswerLayout[1] = second;
        mAnswerLayout[2] = third;
    }
    bool isDecided() const { return (mFlag & FLAG_DECIDED) != 0; }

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
    s32 mAnswerLayout[3] = {-1, -1, -1};
    s32 mAnswerKind = KIND_BY_MODE;
    s32 mDefaultCursor = ANSWER_FIRST;
    s32 mCancelAnswer = ANSWER_SECOND;

private:
    void setRoutine(u32 routine) { mRno = (mRno & ~0xFFFFu) | routine; }
    void loadMessages();
    void releaseMessages();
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

    cResource* mpMessages = nullptr;
    std::string mText;
    std::string mAnswerTitles[2];
    std::vector<TagNode> mTagNodes;
};
