#pragma once
// The sub-panels the controller shows for testimonies, jury phases and
// talks. Least forms: what auto clear reads and moves of them; the
// controller reaches each through a unit reference. The classes are
// abstract: each set's panels derive from them.
#include "core/object/KxObject.h"
#include "game/gui/subpanel/cSubPanelButtonTouch.h"
#include "game/gui/subpanel/uSubPanelBaseGUI.h"

// The multi-witness panel and the jury, jury hit, light and window panels.
#include "game/gui/trial/uSubPanelBattleGUI.h"
#include "game/gui/trial/uSubPanelBattleHitGUI.h"
#include "game/gui/trial/uSubPanelBattleLightGUI.h"
#include "game/gui/trial/uSubPanelBattleWindowGUI.h"
#include "game/gui/trial/uSubPanelExamMultiGUI.h"

// The topic list of a talk: up to four topics, which ones were heard, the
// cursor and whether the list animates.
class uSubPanelTopicGUI : public uSubPanelBaseGUI {
    KX_DECLARE_CLASS(uSubPanelTopicGUI)

public:
    static constexpr u32 TOPIC_MAX = 4;
    u32 getTopicCount() const { return mTopicCount < TOPIC_MAX ? mTopicCount : TOPIC_MAX; }
    // Counts the refreshes; the list itself comes with the talk data.
    void refreshTopics() { ++mRefreshes; }
    bool isTopicHeard(u32 topic) const { return topic < TOPIC_MAX && mHeard[topic]; }
    bool allTopicsHeard() const;
    bool isAnimating() const { return mAnimating; }
    u32 getCursor() const { return mCursor; }
    void cursorUp() {
        if (mCursor > 0) --mCursor;
    }
    void cursorDown() {
        if (mCursor + 1 < getTopicCount()) ++mCursor;
    }
    u32 mTopicCount = 0;
    bool mHeard[TOPIC_MAX] = {};
    u32 mCursor = 0;
    bool mAnimating = false;
    u32 mRefreshes = 0;

    // ---- What the topic selection of the script players sets and reads ----
    // Panel states 0-9: 0 hidden, 1 selecting, 6 confirmed, 7 follow-up
    // marks, 8 shown without a routine, 9 new topics; the others show or
    // hide the list. A new state restarts its routine: none for 0, the
    // selecting one for 1 and 8, a busy one (2) for the rest, which the
    // panel ends by entering another state. Mode 3 on a hidden panel is
    // ignored.
    void setMode(s32 n);
    // Move the cursor to the first newly marked topic once the marks are shown.
    bool mShowNewCursor = false;
    s32 mState = 0;
    // The listed rows' topic ids (0 empty) and the message values the
    // script players jump to; the chosen topic is the one at the cursor.
    s32 getTopicId() const { return mCursor < TOPIC_MAX ? mTopicIds[mCursor] : 0; }
    s32 getTopicMessage() const { return mCursor < TOPIC_MAX ? mTopicMessages[mCursor] : 0; }
    s32 mTopicIds[TOPIC_MAX] = {};
    u16 mTopicMessages[TOPIC_MAX] = {};
    // Which of the scenario's two topic labels a topic answer leads to
    // (0 the first, 1 the second; least form: set by the panel's owner).
    s32 getAnswer() const { return mAnswer; }
    s32 mAnswer = 0;
};

// The page-clear panel.
#include "game/gui/subpanel/uSubPanelPageClearGUI.h"

// The command-button panel, with its buttons.
#include "game/gui/subpanel/uSubPanelButtonGUI.h"

// The pursue and look-around cancel panels of the multi-witness states.
#include "game/gui/subpanel/uSubPanelMimawasuCancelGUI.h"
#include "game/gui/subpanel/uSubPanelPursueGUI.h"
