// The cross-examination balloons of both sets: an open waits for the
// screen flash, plays the four-part appear chain and holds; a second open
// of the same character does nothing; closeAll hides at once; a seventh
// character is ignored; a save during the appear chain restores a holding
// balloon; routines outside 0-7 leave a balloon as it is; set QK mirrors a
// right-hand balloon about its character and lowers character 36, set VX
// mirrors nothing and lowers character 25.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "game/app/sAppVibration.h"
#include "game/gui/trial/TrialGUITestSupport.h"
#include "game/gui/trial/uExamBalloonGUI.h"
#include "game/screen/ScreenEffects.h"
#include "game/screen/sAppEffect.h"
#include "game/unit/sAppUnit.h"
#include "gui/instance/cGUIInstNull.h"
#include "gui/object/cGUIObj2D.h"

namespace {

using nTrialGUITest::Owned;
using nTrialGUITest::sequenceOf;
using Impl = uExamBalloonGUIImpl;

class ExamBalloonGUITest : public ::testing::TestWithParam<s32> {
protected:
    void SetUp() override {
        mTrial.useScene(GetParam(), 7);
        mTrial.mSystems.mpEffect->createScreenEffects();
        mpBalloons.reset(kxNew<uExamBalloonGUI>());
        mpBalloons->init();
        for (u32 i = 0; i < uExamBalloonGUI::BALLOON_NUM; ++i) {
            ASSERT_NE(balloon(i), nullptr);
            ASSERT_TRUE(balloon(i)->isSetUp()) << i;
        }
    }
    void TearDown() override { mpBalloons.reset(); }
    bool qk() const { return GetParam() == sLauncher::EPISODE_QK; }
    Impl* balloon(u32 i) const { return mpBalloons->getBalloon(i); }
    uFlashEffect& flash() { return *mTrial.mSystems.mpEffect->getFlashEffect(0); }
    sAppVibration& vibration() { return *mTrial.mSystems.mpVibration; }
    void open(s32 character, bool left = true) {
        qk() ? mpBalloons->openBalloonQK(character, left) : mpBalloons->openBalloonVX(character, left);
    }
    void close(s32 character) { qk() ? mpBalloons->closeBalloonQK(character) : mpBalloons->closeBalloonVX(character); }
    s32 idOf(const Impl& b) const { return qk() ? b.mChrIdQK : b.mChrIdVX; }
    void frames(u32 count) {
        for (u32 f = 0; f < count; ++f) mpBalloons->update();
    }

    nTrialGUITest::TrialSystems mTrial;
    Owned<uExamBalloonGUI> mpBalloons;
};

}  // namespace

TEST_P(ExamBalloonGUITest, AnOpenWaitsForTheFlashThenAppearsAndHolds) {
    const u32 requests = vibration().getRequestCount();
    open(12);
    Impl& b = *balloon(0);
    EXPECT_EQ(idOf(b), 12);
    EXPECT_EQ(b.getRoutine(), Impl::ROUTINE_WAIT_FLASH);
    EXPECT_NE(flash().getState(), uFlashEffect::STATE_IDLE) << "the open starts the flash";
    EXPECT_EQ(vibration().getRequestCount(), requests + 1);
    EXPECT_EQ(vibration().getLastPattern(), Impl::VIBRATION_PATTERN);
    EXPECT_TRUE(mpBalloons->isAnimating());

    // Opening the same character again changes nothing: no flash, no vibration.
    flash().stop();
    open(12);
    EXPECT_EQ(flash().getState(), uFlashEffect::STATE_IDLE);
    EXPECT_EQ(vibration().getRequestCount(), requests + 1);
    EXPECT_EQ(idOf(*balloon(1)), 0);

    frames(1);
    EXPECT_EQ(b.getRoutine(), Impl::ROUTINE_APPEAR_1);
    EXPECT_EQ(sequenceOf(b.mpBalloon), Impl::SEQUENCE_APPEAR_1);
    EXPECT_TRUE(b.isShown());
    const u32 chain[] = {Impl::SEQUENCE_APPEAR_2, Impl::SEQUENCE_APPEAR_3, Impl::SEQUENCE_APPEAR_4, Impl::SEQUENCE_HOLD};
    for (u32 step = 0; step < 4; ++step) {
        u32 waited = 0;
        while (b.getRoutine() == Impl::ROUTINE_APPEAR_1 + s32(step) && waited < 20) frames(1), ++waited;
        EXPECT_EQ(b.getRoutine(), Impl::ROUTINE_APPEAR_2 + s32(step)) << step;
        EXPECT_EQ(sequenceOf(b.mpBalloon), chain[step]) << step;
    }
    EXPECT_FALSE(mpBalloons->isAnimating());
    frames(10);
    EXPECT_EQ(b.getRoutine(), Impl::ROUTINE_HOLD) << "the hold loops";

    close(12);
    EXPECT_EQ(b.getRoutine(), Impl::ROUTINE_CLOSE);
    EXPECT_EQ(sequenceOf(b.mpBalloon), Impl::SEQUENCE_CLOSE);
    frames(10);
    EXPECT_EQ(b.getRoutine(), Impl::ROUTINE_IDLE);
    EXPECT_EQ(idOf(b), 0);
    EXPECT_FALSE(b.isShown());
    EXPECT_EQ(sequenceOf(b.mpBalloon), Impl::SEQUENCE_OFF);
}

// The balloons are units of move line 15 and are stepped by their owner
// too: a frame of the unit manager's passes and the owner's step advances
// a balloon's sequence as far as the owner's step alone.
TEST_P(ExamBalloonGUITest, TheUnitPassesAndTheOwnerStepABalloonOnceAFrame) {
    sAppUnit& units = *mTrial.mSystems.mpUnit;
    const auto unitPasses = [&units] {
        units.update();
        units.postMoveAll();
        units.updateAll();
    };
    unitPasses();  // the unit manager brings the new balloons to life
    open(12);
    flash().stop();
    frames(1);
    Impl& b = *balloon(0);
    ASSERT_EQ(b.getRoutine(), Impl::ROUTINE_APPEAR_1);
    ASSERT_EQ(b.getMoveLine(), u32(sAppUnit::LINE_GUI));
    const f32 start = b.mpBalloon->getFrame();
    frames(1);
    const f32 ownerOnly = b.mpBalloon->getFrame() - start;
    ASSERT_GT(ownerOnly, 0.0f);
    unitPasses();
    frames(1);
    EXPECT_FLOAT_EQ(b.mpBalloon->getFrame() - start, 2.0f * ownerOnly);
    EXPECT_EQ(b.getRoutine(), Impl::ROUTINE_APPEAR_1);
}

TEST_P(ExamBalloonGUITest, AnOpenDuringARunningFlashWaitsForItsEnd) {
    flash().start(3, 20.0f, 0.0f);
    const f32 time = flash().mTime;
    open(4);
    EXPECT_EQ(flash().mTime, time) << "the running flash is not restarted";
    frames(3);
    EXPECT_EQ(balloon(0)->getRoutine(), Impl::ROUTINE_WAIT_FLASH);
    flash().stop();
    frames(1);
    EXPECT_EQ(balloon(0)->getRoutine(), Impl::ROUTINE_APPEAR_1);
}

TEST_P(ExamBalloonGUITest, CloseDuringTheAppearChainAndCloseAll) {
    open(3);
    open(5);
    flash().stop();
    frames(1);
    close(9);  // no balloon: nothing
    EXPECT_EQ(balloon(0)->getRoutine(), Impl::ROUTINE_APPEAR_1);
    close(3);
    EXPECT_EQ(balloon(0)->getRoutine(), Impl::ROUTINE_CLOSE) << "the close sequence plays at once";
    EXPECT_EQ(sequenceOf(balloon(0)->mpBalloon), Impl::SEQUENCE_CLOSE);

    mpBalloons->closeAll();
    for (u32 i : {0u, 1u}) {
        EXPECT_EQ(balloon(i)->getRoutine(), Impl::ROUTINE_IDLE) << i;
        EXPECT_EQ(sequenceOf(balloon(i)->mpBalloon), Impl::SEQUENCE_OFF) << i << ": no close sequence";
        EXPECT_FALSE(balloon(i)->isShown()) << i;
        EXPECT_EQ(idOf(*balloon(i)), 0) << i;
    }
    EXPECT_FALSE(mpBalloons->isAnimating());
}

TEST_P(ExamBalloonGUITest, ASeventhCharacterIsIgnored) {
    for (s32 character = 1; character <= 7; ++character) open(character);
    for (u32 i = 0; i < uExamBalloonGUI::BALLOON_NUM; ++i) EXPECT_EQ(idOf(*balloon(i)), s32(i + 1)) << i;
    // A freed balloon serves the next character first.
    mpBalloons->closeAll();
    open(8);
    EXPECT_EQ(idOf(*balloon(0)), 8);
}

TEST_P(ExamBalloonGUITest, ASaveInTheAppearChainRestoresAHoldingBalloon) {
    open(6, false);
    flash().stop();
    frames(2);
    std::array<u8, uExamBalloonGUI::RECORD_BYTES> record{};
    record.fill(0xAB);
    mpBalloons->storeState(record.data());
    s32 routine = 0, vx = 0, qkId = 0;
    std::memcpy(&vx, record.data(), 4);
    std::memcpy(&qkId, record.data() + 4, 4);
    std::memcpy(&routine, record.data() + 12, 4);
    EXPECT_EQ(qk() ? qkId : vx, 6);
    EXPECT_EQ(record[8], 0) << "the right side";
    EXPECT_EQ(record[9], 0xAB) << "the three bytes after the side are not written";
    EXPECT_EQ(routine, Impl::ROUTINE_APPEAR_1);

    mpBalloons->closeAll();
    mpBalloons->restoreState(record.data());
    Impl& b = *balloon(0);
    EXPECT_EQ(b.getRoutine(), Impl::ROUTINE_HOLD);
    EXPECT_EQ(sequenceOf(b.mpBalloon), Impl::SEQUENCE_HOLD);
    EXPECT_TRUE(b.isShown());
    EXPECT_EQ(idOf(b), 6);
    EXPECT_FALSE(b.mIsLeft);
    EXPECT_EQ(idOf(*balloon(1)), 0) << "an idle record restores idle";
}

// F8: a routine outside 0-7 leaves the balloon as it is.
TEST_P(ExamBalloonGUITest, RoutinesOutsideTheTableLeaveTheBalloon) {
    open(2);
    for (s32 routine : {8, -1, 0x7FFFFFFF, 256}) {
        u8 record[Impl::RECORD_BYTES] = {};
        const s32 id = 40;
        std::memcpy(record, &id, 4);
        std::memcpy(record + 4, &id, 4);
        std::memcpy(record + 12, &routine, 4);
        balloon(0)->restoreState(record);
        EXPECT_EQ(balloon(0)->getRoutine(), Impl::ROUTINE_WAIT_FLASH) << routine;
        EXPECT_EQ(idOf(*balloon(0)), 2) << routine;
    }
}

TEST_P(ExamBalloonGUITest, TheBalloonFollowsItsCharacterPerSet) {
    const s32 low = qk() ? Impl::LOW_CHARACTER_QK : Impl::LOW_CHARACTER_VX;
    const f32 drop = qk() ? Impl::LOW_OFFSET_QK : Impl::LOW_OFFSET_VX;
    Owned<nQK::uCharacter> qkCharacter;
    Owned<nVX::uCharacter> vxCharacter;
    for (const s32 id : {10, low}) {
        SCOPED_TRACE(id);
        const KxVector3 at{3.0f, 5.0f, -2.0f, 1.0f};
        if (qk())
            mTrial.putCharacter(qkCharacter, id, at);
        else
            mTrial.putCharacter(vxCharacter, id, at);
        mpBalloons->closeAll();
        open(id, false);
        frames(1);
        const cGUIInstNull& anchor = *balloon(0)->mpAnchor;
        // Without joint 240 the model's own position stands in (mirrored onto itself).
        EXPECT_FLOAT_EQ(anchor.getPosX(), 3.0f);
        EXPECT_FLOAT_EQ(anchor.getPosY(), id == low ? 5.0f - drop : 5.0f);
        EXPECT_FLOAT_EQ(anchor.getPosZ(), -2.0f);
        EXPECT_FLOAT_EQ(balloon(0)->mpBalloonRoot->getSclX(), qk() ? -1.0f : 1.0f)
            << "only set QK mirrors a right-hand balloon";
        if (qk()) mTrial.mpSceneQK->setCharacter(u32(id), nullptr);
        else mTrial.mpSceneVX->setCharacter(u32(id), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(BothSets, ExamBalloonGUITest, ::testing::Values(sLauncher::EPISODE_QK, sLauncher::EPISODE_VX),
                         [](const ::testing::TestParamInfo<s32>& info) {
                             return info.param == sLauncher::EPISODE_QK ? std::string("QK") : std::string("VX");
                         });

// Set 3 has no balloons of its own: an open there makes nothing active.
TEST(ExamBalloonGUICollectionTest, TheCollectionSetHasNoActiveBalloon) {
    nTrialGUITest::TrialSystems trial;
    trial.mSystems.setEpisodeSet(sLauncher::EPISODE_COLLECTION);
    Owned<uExamBalloonGUI> balloons(kxNew<uExamBalloonGUI>());
    balloons->init();
    balloons->openBalloonQK(3, true);
    EXPECT_FALSE(balloons->getBalloon(0)->isActive());
    EXPECT_FALSE(balloons->isAnimating());
}
