#pragma once
// uSubPanelTopicGUI: the topic column of a talk. It copies up to four rows
// of the current place's topic list from the scenario, shows them as choice
// buttons with heard, follow-up and new-topic marks, moves the cursor by
// keys and pointer and writes it back to the scenario.
#include "game/gui/framework/cButtonGuideRequest.h"
#include "game/gui/framework/cTouchCtrl.h"
#include "game/gui/subpanel/cSubPanelChoiceButton.h"
#include "game/gui/subpanel/uSubPanelBaseGUI.h"
#include "game/scenario/QKScenarioRecords.h"

class uSubPanelTopicGUI : public uSubPanelBaseGUI {
    KX_DECLARE_CLASS(uSubPanelTopicGUI)

public:
    // A topic row of the scenario's lists.
    using TopicRow = nQK::cTopicSlot;
    static constexpr const char* LAYOUT = "UI\\0_system\\02_common\\topic";
    static constexpr u32 TOPIC_MAX = 4;
    static constexpr u32 RECORD_BYTES = 212;
    static constexpr u32 ROWS_OFFSET = 16;
    static constexpr u32 BUTTONS_OFFSET = 80;
    static constexpr u32 ROUTINE_OFFSET = 208;
    static constexpr u32 ROOT_INSTANCE = 5;
    static constexpr u32 TEMPLATE_INSTANCE = 8;
    static constexpr u32 HIDDEN_INSTANCE = 3;
    static constexpr u32 CAPTION_OBJECT = 4;
    // The "no list" ids of the two sets.
    static constexpr s32 NO_LIST_VX = 32;
    static constexpr s32 NO_LIST_QK = 61;
    enum State : s32 {
        STATE_HIDDEN = 0,
        STATE_SELECT = 1,
        STATE_APPEAR = 2,
        STATE_DISAPPEAR = 3,
        STATE_APPEAR_AT_ONCE = 4,
        STATE_DISAPPEAR_AT_ONCE = 5,
        STATE_DECIDE = 6,
        STATE_FOLLOW_UP = 7,
        STATE_WAIT = 8,
        STATE_NEW_TOPICS = 9,
    };
    static constexpr s32 STATE_NUM = 10;

    explicit uSubPanelTopicGUI(uSubPanelCtrlGUI* owner = nullptr);
    void buildPropertyList(KxPropertyList& list) override;
    void init() override;
    void move() override;
    void update() override;
    void postMove() override;
    void draw(cDraw& draw) override;

    void setMode(s32 n);
    bool isDecided();
    s32 getTopicId() const;
    s32 getTopicMessage() const;
    bool isTopicHeard(u32 row) const;
    bool allTopicsHeard() const;
    // Which of the scenario's two topic labels an answer takes: the second
    // once the chosen topic has been heard.
    s32 getAnswer() const { return isTopicHeard(u32(mCursor)) ? 1 : 0; }
    bool isAnimating() const;
    void buildList();
    void cursorNext();
    void cursorPrev();
    u32 getTopicCount() const { return u32(mTopicNum); }
    u32 getCursor() const { return u32(mCursor); }
    // A layout object's notice: kind 4 with value 0 on a button's instance
    // makes that button take its topic's follow-up.
    void onNotice(s32 instanceId, s32 kind, s32 value);
    // The current set's rows; the Of forms name the set (the saved
    // sub-panel record of each set carries its own rows).
    void storeState(u8* record) const;
    void restoreState(const u8* record);
    void storeStateOf(u8* record, bool vx) const;
    void restoreStateOf(const u8* record, bool vx);

    // The y offset of row `index` of `count` shown rows (1-4).
    static f32 rowOffset(s32 count, s32 index);
    // The rows of the current set (set 1 VX, else QK).
    const TopicRow* rows() const;
    TopicRow* rows();
    s32& listId();
    // The set's "no list" id.
    static s32 noListId();
    u32 getSubStep() const { return mRno & 0xFFu; }
    cSubPanelChoiceButton& getButton(u32 index) { return mTopicButton[index < TOPIC_MAX ? index : 0]; }

    cGUIInstance* mpButtonRoot = nullptr;
    s32 mState = STATE_HIDDEN;
    s32 mTopicNum = 0;
    s32 mCursor = 0;
    s32 mNewCursor = -1;
    s32 mTopicListVX = NO_LIST_VX;
    TopicRow mTopicVX[TOPIC_MAX];
    s32 mTopicListQK = NO_LIST_QK;
    TopicRow mTopicQK[TOPIC_MAX];
    cSubPanelChoiceButton mTopicButton[TOPIC_MAX];
    f32 mButtonX = 960.0f;
    f32 mButtonY = 540.0f;
    bool mShowNewCursor = false;
    cTouchCtrl mTouch;
    cButtonGuideRequest mButtonGuide;
    f32 mAppearTimer = 0.0f;

private:
    void setSubStep(u32 step) { mRno = (mRno & ~0xFFu) | (step & 0xFFu); }
    void fileGuide();
    void dropGuide();
    void select();
    bool selectByPointer();
    void selectByKeys();
    void showSelection();
    void appear();
    void appearStart();
    void appearStep();
    void appearEnd();
    void disappear();
    void decide();
    void followUps();
    void newTopics();
    void placeButton(u32 index, s32 shown, s32 order);
    void moveCursorTo(s32 index);
    void updateHeardMarks();
    void restoreButton(u32 index, const u8* buttonRecord);
    s32 readCursor() const;
    void writeCursor() const;
    bool anyButtonAnimating() const;
    bool rowHasFollowUp(u32 row) const;
};
