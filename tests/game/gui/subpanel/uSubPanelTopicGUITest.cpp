// The topic column over the sample layout and the scene's topic list of
// either set: the column's places, new topics appearing, cursor keys and
// pointer, the heard marks, follow-ups and the record.
#include "game/gui/subpanel/uSubPanelTopicGUI.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

#include "game/gui/subpanel/SubPanelTestSupport.h"
#include "game/scenario/VXScenario.h"
#include "game/setqk/stage/uScene.h"

namespace {

using namespace nSubPanelTest;
using C = cSubPanelChoiceButton;
using G = uSubPanelTopicGUI;

struct TopicRowDef {
    s32 topic;
    bool isNew = false;
    s32 followUp = 0;
};

class SubPanelTopicGUITest : public SubPanelFixture {
protected:
    void SetUp() override {
        SubPanelFixture::SetUp();
        mpPanel = makePanel<uSubPanelTopicGUI>();
        allowSelection();
    }
    void allowSelection() { mpScenario->mStatus |= 1u << 9; }
    // The scene's list holds `rows` chained in order; message values are
    // the topic id + 1000.
    void listTopics(std::initializer_list<TopicRowDef> rows) {
        mpScenario->clearPlaceTopics();
        nQK::cPlaceTopics& list = mpScenario->getSceneTopicList();
        u32 i = 0;
        for (nQK::cTopicSlot& slot : list.mSlots) slot = nQK::cTopicSlot{};
        for (const TopicRowDef& row : rows) {
            const s16 next = i + 1 < rows.size() ? s16(i + 1) : nQK::cTopicSlot::NEXT_END;
            list.mSlots[i++] = {row.topic, row.followUp, u16(row.topic + 1000), u16(row.followUp + 1000), next,
                                u8(row.isNew ? 1 : 0), 0};
        }
        mpScenario->setTopicAdded(false);
    }
    void frame(const Mouse& mouse = noPointer(), u32 key = sAppPad::BUTTON_NUM, u32 held = sAppPad::BUTTON_NUM) {
        inputWithKeys(mouse, key, held);
        mpPanel->move();
        mpPanel->update();
        mpPanel->postMove();
        place(mpPanel);
    }
    void runUntilSelecting() {
        for (u32 f = 0; f < 60 && mpPanel->mState != G::STATE_SELECT; ++f) frame();
        ASSERT_EQ(mpPanel->mState, G::STATE_SELECT);
    }
    void showTopics(std::initializer_list<TopicRowDef> rows) {
        listTopics(rows);
        mpPanel->setMode(G::STATE_APPEAR_AT_ONCE);
        runUntilSelecting();
        frame();
    }
    s32 scenarioCursor() { return *mpScenario->getTopicCursor(); }
    f32 buttonY(u32 i) { return mpPanel->getButton(i).getPosY(); }

    uSubPanelTopicGUI* mpPanel = nullptr;
};

TEST_F(SubPanelTopicGUITest, OneToFourTopicsAreCentredOn540) {
    struct Case {
        s32 count;
        std::vector<f32> offsets;
    };
    for (const Case& c : {Case{1, {0}}, Case{2, {-50, 50}}, Case{3, {-100, 0, 100}}, Case{4, {-150, -50, 50, 150}}})
        for (s32 i = 0; i < c.count; ++i) EXPECT_FLOAT_EQ(G::rowOffset(c.count, i), c.offsets[u32(i)]) << c.count;
    showTopics({{11}, {12}, {13}, {14}});
    const f32 wanted[] = {390.0f, 490.0f, 590.0f, 690.0f};
    for (u32 i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(mpPanel->getButton(i).getPosX(), 960.0f);
        EXPECT_FLOAT_EQ(buttonY(i), wanted[i]) << i;
        EXPECT_EQ(mpPanel->getButton(i).mCaptionNo, s32(11 + i)) << "the caption is the topic id";
    }
    mpPanel->setMode(G::STATE_HIDDEN);
    showTopics({{21}});
    EXPECT_FLOAT_EQ(buttonY(0), 540.0f);
}

TEST_F(SubPanelTopicGUITest, TheListFollowsTheChainAndKeepsAtMostFourRows) {
    listTopics({{31}, {32}, {33}, {34}});
    nQK::cPlaceTopics& list = mpScenario->getSceneTopicList();
    // 0 -> 2 -> 1, and an empty row 3 is passed over.
    list.mSlots[0].mNext = 2;
    list.mSlots[2].mNext = 1;
    list.mSlots[1].mNext = 3;
    list.mSlots[3] = nQK::cTopicSlot{};
    mpPanel->buildList();
    ASSERT_EQ(mpPanel->getTopicCount(), 3u);
    EXPECT_EQ(mpPanel->rows()[1].mTopic, 33);
    EXPECT_EQ(mpPanel->rows()[2].mTopic, 32);
    // A link outside the list ends it; a loop ends after four steps.
    list.mSlots[2].mNext = 9;
    mpPanel->buildList();
    EXPECT_EQ(mpPanel->getTopicCount(), 2u);
    list.mSlots[2].mNext = 0;
    mpPanel->buildList();
    EXPECT_LE(mpPanel->getTopicCount(), 4u);
    // The copies keep next indexes inside the held rows.
    list.mSlots[0].mNext = 0x7FFF;
    mpPanel->buildList();
    ASSERT_EQ(mpPanel->getTopicCount(), 1u);
    EXPECT_EQ(mpPanel->rows()[0].mNext, nQK::cTopicSlot::NEXT_END);
}

TEST_F(SubPanelTopicGUITest, ASceneBeyondTheSetsListsKeepsNoList) {
    auto* scene = kxNew<nQK::uScene>();
    mpScenario->setScene(scene);
    struct Case {
        u8 place;
        s32 listId;
    };
    for (Case c : {Case{7, 7}, Case{60, 60}, Case{61, G::NO_LIST_QK}, Case{200, G::NO_LIST_QK}}) {
        scene->enterPlace(c.place);
        listTopics({{11}});
        mpPanel->buildList();
        EXPECT_EQ(mpPanel->mTopicListQK, c.listId) << int(c.place);
    }
    mpScenario->setScene(nullptr);
    kxDelete(scene);
}

TEST_F(SubPanelTopicGUITest, WithEveryTopicNewNothingShowsUntilTheNewTopicsAppear) {
    for (s32 set : {sLauncher::EPISODE_QK, sLauncher::EPISODE_VX}) {
        SCOPED_TRACE(set);
        useScenarioOf(set);
        allowSelection();
        listTopics({{41, true}, {42, true}});
        mpPanel->setMode(G::STATE_APPEAR);
        frame();
        EXPECT_EQ(mpPanel->mState, G::STATE_NEW_TOPICS);
        EXPECT_TRUE(mpScenario->isTopicAdded());
        bool shownBeforeNewLook = false;
        for (u32 i = 0; i < 2; ++i) {
            const s32 state = mpPanel->getButton(i).getState();
            shownBeforeNewLook = shownBeforeNewLook || (state != C::STATE_HIDDEN && state != C::STATE_NEW_TOPIC);
        }
        EXPECT_FALSE(shownBeforeNewLook) << "state 2 shows none of them";
        runUntilSelecting();
        if (set == sLauncher::EPISODE_QK)
            for (u32 i = 0; i < 2; ++i) EXPECT_EQ(mpPanel->getButton(i).mCaptionNo, s32(41 + i));
        EXPECT_EQ(mpScenario->getSceneTopicList().mSlots[0].mNew, 0) << "the marks are cleared";
        mpPanel->setMode(G::STATE_HIDDEN);
    }
}

TEST_F(SubPanelTopicGUITest, ASetQKListWithNewAndFollowUpTopicsShowsTheMarksAndMovesTheCursor) {
    listTopics({{51}, {52, false, 62}, {53, true}});
    mpPanel->setMode(G::STATE_APPEAR);
    std::vector<s32> states;
    for (u32 f = 0; f < 80 && mpPanel->mState != G::STATE_SELECT; ++f) {
        frame();
        if (states.empty() || states.back() != mpPanel->mState) states.push_back(mpPanel->mState);
    }
    EXPECT_EQ(states, (std::vector<s32>{G::STATE_APPEAR, G::STATE_FOLLOW_UP, G::STATE_NEW_TOPICS, G::STATE_SELECT}));
    EXPECT_EQ(mpPanel->getCursor(), 1u) << "the first follow-up mark takes the cursor";
    EXPECT_EQ(scenarioCursor(), 1);
    EXPECT_FLOAT_EQ(buttonY(2), 640.0f) << "the new topic joins the column";
    EXPECT_FLOAT_EQ(buttonY(0), 440.0f) << "the others slid into three places";
}

TEST_F(SubPanelTopicGUITest, TheKeysWrapTheCursorBothWaysAndTheCursorIsWrittenBack) {
    showTopics({{11}, {12}, {13}});
    struct Step {
        u32 held;
        s32 cursor;
    };
    for (Step step : {Step{10, 2}, Step{10, 1}, Step{12, 2}, Step{12, 0}}) {
        frame(noPointer(), sAppPad::BUTTON_NUM, step.held);
        EXPECT_EQ(s32(mpPanel->getCursor()), step.cursor) << step.held;
        EXPECT_EQ(scenarioCursor(), step.cursor);
    }
    frame();
    EXPECT_EQ(mpPanel->getButton(0).getState(), C::STATE_SELECTED);
    EXPECT_EQ(mpPanel->getButton(1).getState(), C::STATE_NORMAL);
    // Auto-play's steps wrap the same way.
    mpPanel->cursorPrev();
    EXPECT_EQ(mpPanel->getCursor(), 2u);
    mpPanel->cursorNext();
    EXPECT_EQ(mpPanel->getCursor(), 0u);
    frame(noPointer(), 0);
    EXPECT_TRUE(mpPanel->isDecided()) << "button 0 decides";
    EXPECT_EQ(mpPanel->getTopicId(), 11);
    EXPECT_EQ(mpPanel->getTopicMessage(), 1011);
}

TEST_F(SubPanelTopicGUITest, TheKeysMoveNothingWhileInputIsNotAllowed) {
    showTopics({{11}, {12}, {13}});
    mpScenario->mState = 0;
    for (u32 held : {10u, 12u}) {
        frame(noPointer(), sAppPad::BUTTON_NUM, held);
        EXPECT_EQ(mpPanel->getCursor(), 0u) << held;
    }
    mpScenario->setRunning();
    frame(noPointer(), sAppPad::BUTTON_NUM, 12);
    EXPECT_EQ(mpPanel->getCursor(), 1u);
}

TEST_F(SubPanelTopicGUITest, ThePointerMovesTheCursorToAnotherTopicAndLeavesItOnItsOwn) {
    showTopics({{11}, {12}, {13}});
    const f32 x = 960.0f, y = 640.0f;
    frame(pointer(x, y, true, true));
    frame(pointer(x, y, true));
    EXPECT_EQ(mpPanel->getCursor(), 2u);
    EXPECT_EQ(scenarioCursor(), 2);
    frame(pointer(x, y, false));
    EXPECT_FALSE(mpPanel->isDecided()) << "the first touch only moves the cursor";
    frame();
    frame(pointer(x, y, true, true));
    frame(pointer(x, y, true));
    EXPECT_EQ(mpPanel->getCursor(), 2u) << "the cursor's own button changes nothing";
    EXPECT_EQ(mpPanel->getButton(2).getState(), C::STATE_TOUCHED);
    frame(pointer(x, y, false));
    EXPECT_TRUE(mpPanel->isDecided());
}

TEST_F(SubPanelTopicGUITest, ModesAndTheirRoutines) {
    mpPanel->setMode(G::STATE_DISAPPEAR);
    EXPECT_EQ(mpPanel->mState, G::STATE_HIDDEN) << "mode 3 on a hidden panel does nothing";
    struct Case {
        s32 mode, routine;
    };
    for (Case c : {Case{1, 1}, Case{8, 1}, Case{2, 2}, Case{6, 2}, Case{9, 2}, Case{0, 0}}) {
        mpPanel->setMode(c.mode);
        EXPECT_EQ(mpPanel->mRoutineNo, c.routine) << c.mode;
    }
    mpPanel->setMode(G::STATE_FOLLOW_UP);
    mpPanel->mShowNewCursor = true;
    mpPanel->setMode(G::STATE_FOLLOW_UP);
    EXPECT_TRUE(mpPanel->mShowNewCursor) << "the same mode keeps the mark";
    EXPECT_EQ(mpPanel->getSubStep(), 0u);
    mpPanel->setMode(G::STATE_NEW_TOPICS);
    EXPECT_FALSE(mpPanel->mShowNewCursor);
}

TEST_F(SubPanelTopicGUITest, HeardMarksComeFromTheSetsBitsAndTopic203OfSetQKFromFlag211) {
    struct Case {
        s32 set;
        s32 topic;
        bool heardBit, flag211, heard;
    };
    const Case cases[] = {
        {sLauncher::EPISODE_QK, 12, true, false, true},   {sLauncher::EPISODE_QK, 12, false, true, false},
        {sLauncher::EPISODE_QK, 203, true, false, false}, {sLauncher::EPISODE_QK, 203, false, true, true},
        {sLauncher::EPISODE_VX, 203, true, false, true},  {sLauncher::EPISODE_VX, 203, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.set << " " << c.topic << " " << c.heardBit << c.flag211);
        useScenarioOf(c.set);
        mpFlag->setFlag(2, 211, c.flag211);
        mpScenario->setTopicHeard(c.topic, c.heardBit);
        listTopics({{c.topic}, {7}});
        mpScenario->setTopicHeard(7, true);
        mpPanel->buildList();
        EXPECT_EQ(mpPanel->isTopicHeard(0), c.heard);
        EXPECT_EQ(mpPanel->allTopicsHeard(), c.heard);
        EXPECT_FALSE(mpPanel->isTopicHeard(3)) << "no row";
        mpPanel->mCursor = 0;
        EXPECT_EQ(mpPanel->getAnswer(), c.heard ? 1 : 0);
    }
}

TEST_F(SubPanelTopicGUITest, AFollowUpNoticeReplacesTheButtonsTopic) {
    showTopics({{11}, {12, false, 22}});
    const s32 instance = s32(mpPanel->getButton(1).mpInst->mId);
    mpPanel->onNotice(instance, 4, 1);
    EXPECT_EQ(mpPanel->rows()[1].mTopic, 12) << "only value 0 takes the follow-up";
    mpPanel->onNotice(instance, 4, 0);
    EXPECT_EQ(mpPanel->rows()[1].mTopic, 22);
    EXPECT_EQ(mpPanel->rows()[1].mValue, 1022);
    EXPECT_EQ(mpPanel->getButton(1).mCaptionNo, 22);
    EXPECT_EQ(mpScenario->getSceneTopicList().mSlots[1].mTopic, 22) << "the scenario's row too";

    // A topic without a follow-up keeps its row in the panel and the list.
    const s32 first = s32(mpPanel->getButton(0).mpInst->mId);
    mpPanel->onNotice(first, 4, 0);
    EXPECT_EQ(mpPanel->rows()[0].mTopic, 11);
    EXPECT_EQ(mpScenario->getSceneTopicList().mSlots[0].mTopic, 11);
    // A row the scene's list no longer holds takes no other list's row.
    mpPanel->rows()[0].mFollowUp = 31;
    mpScenario->getSceneTopicList().mSlots[0].mTopic = 15;
    mpPanel->onNotice(first, 4, 0);
    EXPECT_EQ(mpPanel->rows()[0].mTopic, 11);
    EXPECT_EQ(mpPanel->getButton(0).mCaptionNo, 11);
}

TEST_F(SubPanelTopicGUITest, TheRecordTravelsAndBadValuesRestoreInsideTheirRanges) {
    // Each set keeps its own rows and list id; VX has list 32 as none.
    struct Set {
        s32 set;
        s32 noList;
    };
    for (Set set : {Set{sLauncher::EPISODE_QK, G::NO_LIST_QK}, Set{sLauncher::EPISODE_VX, G::NO_LIST_VX}}) {
        SCOPED_TRACE(set.set);
        useScenarioOf(set.set);
        allowSelection();
        mpPanel->setMode(G::STATE_HIDDEN);
        showTopics({{11}, {12}, {13}});
        frame(noPointer(), sAppPad::BUTTON_NUM, 12);
        u8 record[G::RECORD_BYTES] = {};
        mpPanel->storeState(record);
        uSubPanelTopicGUI* other = makePanel<uSubPanelTopicGUI>();
        other->restoreState(record);
        const bool vx = set.set == sLauncher::EPISODE_VX;
        const s32& list = vx ? other->mTopicListVX : other->mTopicListQK;
        const G::TopicRow* rows = vx ? other->mTopicVX : other->mTopicQK;
        EXPECT_EQ(other->mState, G::STATE_SELECT);
        EXPECT_EQ(other->getTopicCount(), 3u);
        EXPECT_EQ(other->getCursor(), 1u);
        EXPECT_EQ(other->getTopicId(), 12);
        EXPECT_EQ(rows[2].mTopic, 13);
        EXPECT_EQ(list, vx ? mpPanel->mTopicListVX : mpPanel->mTopicListQK);
        EXPECT_FLOAT_EQ(other->getButton(2).getPosY(), 640.0f);

        struct Bad {
            u32 offset;
            s32 value;
        };
        // State, count, cursor, list id, a row's next index (bytes 12-13 of
        // a row), a button's state and the routine.
        const u32 button1State = G::BUTTONS_OFFSET + cSubPanelButtonAnime::RECORD_BYTES + 4;
        for (Bad bad : {Bad{0, 10}, Bad{0, -1}, Bad{4, 5}, Bad{4, -2}, Bad{8, 3}, Bad{8, -1}, Bad{12, set.noList},
                        Bad{12, 61}, Bad{12, -5}, Bad{G::ROWS_OFFSET + 12, 0x7FFF}, Bad{G::ROWS_OFFSET + 28, -7},
                        Bad{button1State, 12}, Bad{button1State, -1}, Bad{G::ROUTINE_OFFSET, 9}}) {
            SCOPED_TRACE(testing::Message() << bad.offset << " " << bad.value);
            u8 broken[G::RECORD_BYTES];
            std::memcpy(broken, record, sizeof(broken));
            std::memcpy(broken + bad.offset, &bad.value, 4);
            other->getButton(1).setState(C::STATE_SELECTED, false);
            other->restoreState(broken);
            EXPECT_GE(other->mState, 0);
            EXPECT_LT(other->mState, G::STATE_NUM);
            EXPECT_LE(other->getTopicCount(), 4u);
            EXPECT_TRUE(other->getCursor() == 0 || other->getCursor() < other->getTopicCount());
            EXPECT_TRUE(list >= 0 && list <= set.noList);
            if (bad.offset == 12) {
                EXPECT_EQ(list, set.noList);
            }
            for (u32 i = 0; i < G::TOPIC_MAX; ++i) EXPECT_TRUE(rows[i].mNext >= -1 && rows[i].mNext <= 3);
            EXPECT_EQ(other->mRoutineNo, other->mState == G::STATE_HIDDEN ? 0 : 1) << "the state's routine";
            if (bad.offset == button1State) {
                EXPECT_EQ(other->getButton(1).getState(), C::STATE_HIDDEN);
            }
            other->setMode(G::STATE_DISAPPEAR_AT_ONCE);
            for (u32 f = 0; f < 30 && other->mState != G::STATE_HIDDEN; ++f) {
                other->move();
                other->update();
                other->postMove();
            }
            EXPECT_FALSE(other->isBusy()) << "hides";
        }
    }
}

TEST_F(SubPanelTopicGUITest, ARestoredConfirmingPanelStaysBusy) {
    showTopics({{11}, {12}});
    mpPanel->setMode(G::STATE_DECIDE);
    u8 record[G::RECORD_BYTES] = {};
    mpPanel->storeState(record);
    const s32 idle = 1;
    std::memcpy(record + G::ROUTINE_OFFSET, &idle, 4);
    uSubPanelTopicGUI* other = makePanel<uSubPanelTopicGUI>();
    other->restoreState(record);
    EXPECT_EQ(other->mState, G::STATE_DECIDE);
    EXPECT_EQ(other->mRoutineNo, 2);
    EXPECT_TRUE(other->isBusy());
}

}  // namespace
