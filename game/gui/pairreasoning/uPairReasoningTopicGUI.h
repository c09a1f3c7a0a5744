#pragma once
// uPairReasoningTopicGUI: the banner that presents what the pair reasons
// about. Up to two topic rows (number plate, title, base text, line
// animation, answer) are filled from PR_TOPIC_MSG / PR_TOPIC_TEX and then
// one of ten presentation kinds plays on a row: a small timed routine of
// layout sequences, typed texts, sounds and master-fader flashes. The
// pair-reasoning controller owns it; the script waits on `isBusy`.
#include "game/gui/framework/uAppGUI.h"

class cGUIInstAnimation;
class cGUIObjText;
class cGUIObjTexture;
class rGUIMessage;

class uPairReasoningTopicGUI : public uAppGUI {
    KX_DECLARE_CLASS(uPairReasoningTopicGUI)

public:
    static constexpr const char* LAYOUT = "UI\\3_mg\\30_together\\together_topic_jpn";
    static constexpr const char* TITLE_MESSAGES = "msg\\pair_reasoning_topic_title_jpn";
    static constexpr const char* TEXT_MESSAGES = "msg\\pair_reasoning_topic_message_jpn";
    static constexpr u32 ROW_NUM = 2;
    static constexpr u32 TYPE_NUM = 20;
    static constexpr s32 TYPE_NONE = 20;
    static constexpr s32 KIND_NUM = 10;
    static constexpr s32 KIND_HIDDEN = 10;
    static constexpr u32 VARIANT_NUM = 3;
    static constexpr u32 PRIORITY = 0x7FEFFFF;
    static constexpr u32 SLOT_TITLE = 3, SLOT_TITLE_EXTRA = 7, SLOT_PICTURE_FIRST = 12;
    // The flow record each topic type plays.
    static const u32 TYPE_SEQUENCES[TYPE_NUM];
    using Routine = void (uPairReasoningTopicGUI::*)();

    uPairReasoningTopicGUI();
    ~uPairReasoningTopicGUI() override;
    void buildPropertyList(KxPropertyList& list) override;
    void init() override;
    // Clears the event pass, runs the presentation's step, then the layout.
    void move() override;
    void onObjectEvent(u32 ownerInstanceId, u32 animationId, u32 event) override;
    void onObjectTextTyped(KxObject* text, u32 count) override;

    // Rows outside 0-1 and kinds outside 0-10 do nothing.
    void start(s32 row, s32 kind);
    void setTopic(s32 row, s32 messageRow, s32 pictureRow);
    void setTitleTexture(u32 variant);
    void hide();
    bool isBusy() const;
    bool isActive() const;
    s32 getTopicType() const { return mTopicType; }
    // Types outside 0-19 do nothing.
    void setTopicType(s32 type);

    s32 mTopicType = TYPE_NONE;
    s32 mTopicRow = 0;
    s32 mTopicKind = KIND_HIDDEN;
    rGUIMessage* mpTitleMsg = nullptr;
    rGUIMessage* mpMessageMsg = nullptr;
    s32 mMsgRow[ROW_NUM] = {};
    s32 mTexRow[ROW_NUM] = {};
    cGUIObjTexture* mpNumber[ROW_NUM] = {};
    cGUIObjText* mpTitle[ROW_NUM] = {};
    cGUIObjText* mpBase[ROW_NUM] = {};
    cGUIInstAnimation* mpLine[ROW_NUM] = {};
    cGUIObjText* mpAnswer[ROW_NUM] = {};
    const char* mBaseStr = nullptr;
    Routine mRoutine = nullptr;
    f32 mTimer = 0.0f;
    bool mEventPassed = false;
    u32 mTitleVariant = 0;

private:
    static const Routine KIND_ROUTINES[KIND_NUM];
    void routineShort();
    void routineFull();
    void routineFullOpen();
    void routineTitle();
    void routineSwitch();
    void routineOut();
    void routineBgm();
    void routineBgmAgain();
    void routineWhole();
    void routineClosed();
    // The kind 8 / kind 2 steps; `open` stops after the answer comes in.
    void stepFull(bool open);
    // Steps 0-2 of kinds 0, 1, 2, 5 and 8 up to the end of the title's wait.
    bool stepIntro(u32 step, bool withBase);
    void stepFadeOut(u32 first);

    u32 step() const { return mRno & 0xFFu; }
    void setStep(u32 step) { mRno = (mRno & ~0xFFu) | step; }
    s32 row() const { return mTopicRow == 1 ? 1 : 0; }
    s32 forRow(s32 first, s32 second) const { return row() == 0 ? first : second; }
    void wait(f32 frames) { mTimer = frames; }
    // Counts the wait down by the frame time: true once it is 0.
    bool countWait();
    bool stateDone();
    f32 stateLength();
    void flash();
    void unflash();
    void whiten();
    void clearFade();
    bool faderActive() const;
    bool faderIdle() const;
    void titleIn();
    void out();
    void answerIn();
    void rest();
    void baseText(f32 speed);
    void answerText();
    void line();
    bool linePlaying() const;
    void numberPlate();
    void showAll(cGUIObjText* text);
    void showAllTexts();
    void startTyping(cGUIObjText* text);
    void finish() { mRoutine = nullptr; }
    void close();
    void playBgm();
    const char* messageText(const rGUIMessage* file, s32 index) const;
    static bool typingDone(const cGUIObjText* text);
    void loadMessages();
    void releaseMessages();
};
