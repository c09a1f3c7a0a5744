// The players' jumps and the QK player's motion queue: the statement-table
// label jump, the closed-background labels, the scene jump through the
// scenario-id table, the leave for the launcher, and the queued actions
// applied to the scene's characters one after another.
#include <gtest/gtest.h>

#include "game/app/area/aScrnLauncher.h"
#include "game/app/area/cJumpRequest.h"
#include "game/app/area/sAppArea.h"
#include "game/script/ScriptPlayerFixture.h"
#include "game/script/ScriptPlayerServices.h"
#include "game/setqk/character/uCharacter.h"
#include "game/table/sAppTable.h"
#include "game/unit/AppStageUnits.h"

namespace {

using nScriptTest::QKPlayerTest;
using nScriptTest::VXPlayerTest;
namespace services = nScriptPlayerServices;

// The statement label the jump asks for: 16 bits in the QK set, 32 in the
// VX set; an entry outside the table asks for nothing.
template <class Fixture>
void statementJumps(Fixture& f, u32 labelMask, u32 requestBit) {
    auto& p = f.player(3);
    f.scenario().getStatement(4)->mLabel = 0x12345u;
    f.scenario().getStatement(13)->mLabel = 7u;
    struct Case {
        s32 entry;
        bool asks;
        u32 label;
    } cases[] = {{4, true, 0x12345u & labelMask}, {13, true, 7u}, {14, false, 0}, {-1, false, 0}, {INT32_MIN, false, 0}};
    for (const Case& c : cases) {
        p.mFlag[0] = 1u;
        p.mReqLabelNo = 99u;
        p.requestTableLabelJump(c.entry);
        EXPECT_EQ((p.mFlag[0] & requestBit) != 0, c.asks) << c.entry;
        EXPECT_EQ(p.mReqLabelNo, c.asks ? c.label : 99u) << c.entry;
    }
}

TEST_F(QKPlayerTest, TheTableLabelJumpAsksForTheStatementsLabel) { statementJumps(*this, 0xFFFFu, 0x80u); }
TEST_F(VXPlayerTest, TheTableLabelJumpAsksForTheStatementsLabel) { statementJumps(*this, 0xFFFFFFFFu, 0x80u); }

// Row labels of the closed-background table of either set; past the rows
// or without the table the label is 0.
template <class Tables, class Closed>
void closedLabels(bool qk) {
    EXPECT_EQ(services::closedBackgroundLabel(1, qk), 0) << "no tables";
    Tables* tables = kxNew<Tables>();
    tables->mID_BG_CLOSED_SCRIPT = kxNew<Closed>();
    tables->mID_BG_CLOSED_SCRIPT->list[1].labelNo = 6;
    tables->mID_BG_CLOSED_SCRIPT->list[Closed::ROW_COUNT - 1].labelNo = 41;
    services::useTables(tables);
    EXPECT_EQ(services::closedBackgroundLabel(1, qk), 6);
    EXPECT_EQ(services::closedBackgroundLabel(Closed::ROW_COUNT - 1, qk), 41);
    EXPECT_EQ(services::closedBackgroundLabel(Closed::ROW_COUNT, qk), 0);
    EXPECT_EQ(services::closedBackgroundLabel(0xFFFFFFFFu, qk), 0);
    EXPECT_EQ(services::closedBackgroundLabel(1, !qk), 0) << "the other set's tables";
    services::useTables(nullptr);
    kxDelete(tables);
}

TEST(ScriptClosedBackgroundTest, LabelsComeFromTheSetsTableRows) {
    closedLabels<nQK::sAppTable, nQK::APP_TABLE_ID_BG_CLOSED_SCRIPT>(true);
    closedLabels<nVX::sAppTable, nVX::APP_TABLE_ID_BG_CLOSED_SCRIPT>(false);
}

// ---- The scene jump and the leave ----

// The jump table of the set with the scene of global script row `row`.
template <class Fixture, class Tables>
class JumpFixture : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        mpTables = kxNew<Tables>();
        services::useTables(mpTables);
        ASSERT_NE(this->window(0), nullptr);
    }
    void TearDown() override {
        services::useTables(nullptr);
        kxDelete(mpTables);
        Fixture::TearDown();
    }
    // One request pass of player 3 with only the given request bit set.
    void serve(u32 requestBit) {
        this->player(3).mFlag[0] = 1u | requestBit;
        this->frame(3);
    }
    template <class Rows>
    Rows* fill(Rows*& table, u32 row, u32 chapter, u32 scene) {
        if (table == nullptr) table = kxNew<Rows>();
        table->list[row].chapter = chapter;
        table->list[row].scene = scene;
        return table;
    }
    void expectAt(u32 scenario, u32 chapter, u32 scene) {
        EXPECT_EQ(this->scenario().mScenarioNo, scenario);
        EXPECT_EQ(this->scenario().mChapterNo, chapter);
        EXPECT_EQ(this->scenario().mSceneNo, scene);
    }
    // The leave marks both episode ends and files the launcher to follow
    // the save check.
    void expectLeave(u32 requestBit) {
        sAppSaveData& save = *this->mSystems.mpSave;
        save.mEpisodeEndMarks[0] = save.mEpisodeEndMarks[1] = 0;
        serve(requestBit);
        EXPECT_EQ(save.mEpisodeEndMarks[0], 1);
        EXPECT_EQ(save.mEpisodeEndMarks[1], 1);
        const cJumpRequest* request = sAppArea::getJumpRequest();
        ASSERT_NE(request, nullptr);
        EXPECT_EQ(request->mReturnToLauncher, 1);
        EXPECT_EQ(request->mpNextArea, &aScrnLauncher::DTI);
        EXPECT_EQ(this->mSystems.mpAreas->getJumpArea(), sAppArea::findArea("aScrnCheck"));
    }

    Tables* mpTables = nullptr;
};

using QKJumpTest = JumpFixture<QKPlayerTest, nQK::sAppTable>;
using VXJumpTest = JumpFixture<VXPlayerTest, nVX::sAppTable>;

TEST_F(QKJumpTest, TheSceneJumpTakesTheRowsSceneAndItsScriptNumber) {
    fill(mpTables->mID_SCENARIO_01, 3, 2, 5);
    const s32 row = scenario().toGlobalScriptNo(1, 3);
    ASSERT_GT(row, 3);
    player(3).mSceneJumpNo = static_cast<u32>(row);
    serve(0x1000u);
    expectAt(1, 2, 5);
    EXPECT_EQ(scenario().mScriptNo, static_cast<u32>(row));
    EXPECT_EQ(player(3).mFlag[0] & 0x1000u, 0u) << "served once";

    // A row the table does not hold leaves the scenario where it is.
    for (u32 missing : {u32(nQK::sAppTable::countScenarioIds()), 0x80000000u, 0xFFFFFFFFu}) {
        player(3).mSceneJumpNo = missing;
        serve(0x1000u);
        expectAt(1, 2, 5);
    }
}

TEST_F(VXJumpTest, TheSceneJumpTakesTheRowsScene) {
    fill(mpTables->mID_SCENARIO_02, 4, 3, 1);
    const s32 row = scenario().toGlobalScriptNo(2, 4);
    player(3).mSceneJumpNo = static_cast<u32>(row);
    serve(0x800u);
    expectAt(2, 3, 1);
    player(3).mSceneJumpNo = static_cast<u32>(nVX::sAppTable::countScenarioIds());
    serve(0x800u);
    expectAt(2, 3, 1);
}

TEST_F(QKJumpTest, TheLeaveMarksTheEpisodesEndsAndGoesToTheLauncher) { expectLeave(0x4000u); }
TEST_F(VXJumpTest, TheLeaveMarksTheEpisodesEndsAndGoesToTheLauncher) { expectLeave(0x2000u); }

// ---- The motion queue ----

class QKMotionQueueTest : public QKPlayerTest {
protected:
    void SetUp() override {
        QKPlayerTest::SetUp();
        scenario().setScene(mpScene.get());
        for (u32 id : {5u, 7u}) {
            nQK::uCharacter* c = kxNew<nQK::uCharacter>();
            c->setBeFlag(cUnit::BE_ALIVE);
            mpScene->setCharacter(id, c);
            mCharacters.emplace_back(c);
        }
    }
    void TearDown() override {
        scenario().setScene(nullptr);
        QKPlayerTest::TearDown();
    }
    nQK::uCharacter& character(u32 n) { return *mCharacters[n]; }

    nAreaTest::Owned<nQK::uScene> mpScene{kxNew<nQK::uScene>()};
    std::vector<nAreaTest::Owned<nQK::uCharacter>> mCharacters;
};

TEST_F(QKMotionQueueTest, QueuedActionsApplyInOrderWithTheirNoStartBits) {
    nQK::uScriptPlayer& p = player(3);
    p.resetMotionQueueCursor();
    p.pushMotionQueue(5, 3, false);
    p.pushMotionQueue(7, 2, true);
    p.pushMotionQueue(5, 3, true);
    p.pushMotionQueue(60, 1, false);  // no character in slot 60
    EXPECT_FALSE(p.isQueuedMotionPending()) << "nothing applied yet";

    p.applyNextQueuedMotion();
    EXPECT_EQ(character(0).getAction(), 3);
    EXPECT_EQ(character(0).mState & nQK::uCharacter::STATE_NO_START, 0u);
    EXPECT_TRUE(p.isQueuedMotionPending()) << "the action is not yet seen by the character's step";

    p.applyNextQueuedMotion();
    EXPECT_EQ(character(1).getAction(), 2);
    EXPECT_NE(character(1).mState & nQK::uCharacter::STATE_NO_START, 0u) << "a changed action under the no-start bit";

    // The same action again: the no-start bit leaves the character as it is.
    p.applyNextQueuedMotion();
    EXPECT_EQ(character(0).getAction(), 3);
    EXPECT_EQ(character(0).mState & nQK::uCharacter::STATE_NO_START, 0u);

    p.applyNextQueuedMotion();
    EXPECT_FALSE(p.isQueuedMotionPending()) << "no character for the entry";
    EXPECT_EQ(p.mMotionCursor, 3);
    p.applyNextQueuedMotion();
    EXPECT_EQ(p.mMotionCursor, 3) << "the cursor stops at the last entry";
}

TEST_F(QKMotionQueueTest, APendingActionEndsWhenTheCharacterSettlesOrChanges) {
    nQK::uScriptPlayer& p = player(3);
    p.resetMotionQueueCursor();
    p.pushMotionQueue(5, 3, false);
    p.applyNextQueuedMotion();
    ASSERT_TRUE(p.isQueuedMotionPending());
    character(0).mDeltaTime = 1.0f;
    character(0).move();
    character(0).mActionCtrl.mScheduler.mLoop = false;
    ASSERT_TRUE(character(0).isActionSettled());
    EXPECT_FALSE(p.isQueuedMotionPending()) << "settled";
    character(0).setAction(4);
    EXPECT_FALSE(p.isQueuedMotionPending()) << "another action";
}

TEST_F(QKMotionQueueTest, AFullQueueTakesNoMore) {
    nQK::uScriptPlayer& p = player(3);
    p.resetMotionQueueCursor();
    for (s32 i = 0; i < 20; ++i) p.pushMotionQueue(5, i, i == 15);
    EXPECT_EQ(p.mMotionLast, 15);
    EXPECT_EQ(p.mMotionQueue[15].mAction, 15u) << "entry 16 is the last kept";
    EXPECT_EQ(p.mMotionNoStart, 1u << 15);
    for (s32 i = 0; i < 20; ++i) p.applyNextQueuedMotion();
    EXPECT_EQ(character(0).getAction(), 15);
}

}  // namespace
