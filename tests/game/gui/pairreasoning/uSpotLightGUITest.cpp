// The spotlight: its set-up, the fade and alpha lengths (below one frame at
// once), the mode tables of both sets with set nQK's `Billboard` rule, the
// wait for a form's sequence, the last form's plain turn after a lost trial,
// and the 32-byte record (a move's end stored; unsound records hidden).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include "app/resource/sResource.h"
#include "game/gui/pairreasoning/uSpotLightGUI.h"
#include "game/scenario/QKScenario.h"
#include "game/support/AreaTestSupport.h"
#include "game/support/InMemoryResources.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "render/device/cDraw.h"
#include "sampledata/JurySamples.h"

namespace {

using nAreaTest::Owned;
using Record = std::array<u8, uSpotLightGUI::RECORD_BYTES>;

constexpr f32 kNaN = std::numeric_limits<f32>::quiet_NaN();
constexpr f32 kInf = std::numeric_limits<f32>::infinity();

Record spotRecord(KxVector3 position, f32 sx, f32 sy, f32 alpha, f32 speed, s32 state) {
    const f32 values[7] = {position.x, position.y, position.z, sx, sy, alpha, speed};
    Record record{};
    std::memcpy(record.data(), values, sizeof values);
    std::memcpy(record.data() + sizeof values, &state, sizeof state);
    return record;
}

class SpotLightGUITest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const auto& [path, layout] : nSampleData::juryLayouts())
            ASSERT_NE(mResources.load(*mpManager, &rGUI::DTI, path, nGuiLayoutFixture::build(layout).bytes), nullptr) << path;
        mSystems.setEpisodeSet(sLauncher::EPISODE_QK);
        mpSpot = makeSpot();
    }
    void TearDown() override {
        mpSpot.reset();
        mResources.releaseAll(*mpManager);
    }
    Owned<uSpotLightGUI> makeSpot() {
        Owned<uSpotLightGUI> spot(kxNew<uSpotLightGUI>());
        spot->init();
        EXPECT_NE(spot->mpLight, nullptr);
        return spot;
    }
    // The unit's move and the GUI's advance, as a frame runs them.
    void frames(u32 count) {
        for (u32 i = 0; i < count; ++i) {
            mpSpot->move();
            mpSpot->update();
        }
    }
    // The light rests in `state` (its sequence, shown unless 0).
    void restIn(s32 state, f32 alpha = 1.0f) {
        mpSpot->restore(spotRecord({1.0f, 2.0f, 3.0f}, 0.5f, 0.5f, alpha, 0.1f, state).data());
    }
    u32 sequence() const { return mpSpot->mpLight->getSequenceId(); }
    KxVector3 position() const { return mpSpot->getLightPosition(); }

    Owned<sResource> mpManager{kxNew<sResource>()};
    nAreaTest::AreaSystems mSystems;
    InMemoryResources mResources;
    Owned<uSpotLightGUI> mpSpot;
};

TEST_F(SpotLightGUITest, SetUpHidesTheLightDrawnOnTheStageViewAtTheLastPriority) {
    const uSpotLightGUI& s = *mpSpot;
    EXPECT_EQ(sequence(), 10012u);
    EXPECT_FALSE(s.isShown());
    EXPECT_EQ(s.mLightState, 0);
    EXPECT_EQ(s.mpLight->getBillboard(), 2u);
    EXPECT_TRUE(s.getManual3DPriority());
    EXPECT_EQ(s.getPriority(), ~0u);
    EXPECT_EQ(s.getDrawView(), uSpotLightGUI::DRAW_VIEW_STAGE);
    EXPECT_EQ(s.mAlpha, 1.0f);
    EXPECT_EQ(s.mpLight->getColorScale().w, 1.0f);
    EXPECT_NE(s.mpNull, nullptr);
}

// The draw writes Priority into the sort word above its five low bits
// (the scene target index, which the GUI draw sets).
TEST_F(SpotLightGUITest, TheDrawWritesPriorityIntoTheSortWord) {
    for (u32 priority : {~0u, 7u}) {
        mpSpot->setPriority(priority);
        cDraw context;
        context.setViewport(cDraw::Rect{0, 0, 1280, 720});
        mpSpot->draw(context);
        EXPECT_EQ(context.getState().mSceneWord >> 5, priority << 5 >> 5) << priority;
    }
}

// A fade in of under one frame (or of no number) shows the plain light at
// full alpha in one frame; a longer one climbs by full / whole frames.
TEST_F(SpotLightGUITest, FadeInLengthsBelowOneFrameActAtOnce) {
    const struct {
        f32 frames;
        u32 framesToFull;
    } cases[] = {{0.0f, 1}, {0.5f, 1}, {-3.0f, 1}, {kNaN, 1}, {4.0f, 4}, {4.9f, 4}};
    // Quarters and eighths of 0.5 add up exactly.
    for (const auto& c : cases) {
        restIn(0, 0.5f);
        mpSpot->setFade(uSpotLightGUI::FADE_IN, c.frames);
        EXPECT_EQ(mpSpot->mAlpha, 0.0f) << c.frames;
        EXPECT_EQ(sequence(), 7u);
        EXPECT_TRUE(mpSpot->isShown());
        frames(c.framesToFull - 1);
        EXPECT_TRUE(c.framesToFull == 1 || mpSpot->isAnimating()) << c.frames;
        frames(1);
        EXPECT_FALSE(mpSpot->isAnimating()) << c.frames;
        EXPECT_FLOAT_EQ(mpSpot->mAlpha, 0.5f) << c.frames;
        EXPECT_FLOAT_EQ(mpSpot->mpLight->getColorScale().w, 0.5f) << c.frames;
        EXPECT_EQ(mpSpot->mLightState, 1) << c.frames;
    }
}

// A fade out never runs backwards: a negative length acts at once too, and
// the light ends hidden.
TEST_F(SpotLightGUITest, FadeOutOfThePlainLightEndsHidden) {
    for (f32 length : {-5.0f, 0.0f, 4.0f}) {
        restIn(1);
        mpSpot->setFade(uSpotLightGUI::FADE_OUT_PLAIN, length);
        EXPECT_EQ(mpSpot->mLightState, 0);
        frames(length > 1.0f ? u32(length) : 1u);
        EXPECT_FALSE(mpSpot->isAnimating()) << length;
        EXPECT_EQ(mpSpot->mAlpha, 0.0f) << length;
        EXPECT_EQ(sequence(), 10012u) << length;
        EXPECT_FALSE(mpSpot->isShown()) << length;
    }
}

TEST_F(SpotLightGUITest, AlphaSpeedIsTheAlphaOverWholeFrames) {
    const struct {
        s32 frames;
        f32 speed;
    } cases[] = {{0, 0.6f}, {-2, 0.6f}, {3, 0.2f}};
    for (const auto& c : cases) {
        mpSpot->setAlpha(0.6f, c.frames);
        EXPECT_FLOAT_EQ(mpSpot->mAlphaSpeed, c.speed) << c.frames;
        EXPECT_EQ(mpSpot->mAlphaFull, 0.6f);
        EXPECT_EQ(mpSpot->mpLight->getColorScale().w, 0.6f);
    }
}

// Each case starts resting in `from` with Billboard 1 and asks for `mode`.
TEST_F(SpotLightGUITest, ModesOfBothSets) {
    constexpr s32 VX = sLauncher::EPISODE_VX, QK = sLauncher::EPISODE_QK;
    constexpr u32 KEEP = 0;
    const struct {
        const char* what;
        s32 set, from, mode, state;
        u32 sequence, routine;
        bool shrinks;
        u32 billboard;
    } cases[] = {
        {"VX 0 enters form 2", VX, 0, 0, 2, 1000003, uSpotLightGUI::ROUTINE_WAIT, false, 1},
        {"VX 7 turns form 5 plain", VX, 5, 7, 1, 1000008, uSpotLightGUI::ROUTINE_WAIT, false, 1},
        {"VX 10 in state 1 does nothing", VX, 1, 10, 1, 7, uSpotLightGUI::ROUTINE_NONE, false, 1},
        {"VX 10 turns form 3 plain", VX, 3, 10, 1, 1000020, uSpotLightGUI::ROUTINE_WAIT, false, 1},
        {"VX 8 in state 5 only shrinks", VX, 5, 8, 5, 1000006, uSpotLightGUI::ROUTINE_NONE, true, 1},
        {"VX 8 fades form 4", VX, 4, 8, 0, 1000014, uSpotLightGUI::ROUTINE_FADE_OUT, true, 1},
        {"VX 9 fades form 5 from any state", VX, 2, 9, 0, 1000006, uSpotLightGUI::ROUTINE_FADE_OUT, true, 1},
        {"VX 11 fades form 5", VX, 5, 11, 0, 1000006, uSpotLightGUI::ROUTINE_FADE_OUT, true, 1},
        {"VX 12 does nothing", VX, 2, 12, 2, 1000002, uSpotLightGUI::ROUTINE_NONE, false, 1},
        {"QK 20 only sets Billboard 2", QK, 3, 20, 3, 1000018, uSpotLightGUI::ROUTINE_NONE, false, 2},
        {"QK -1 only sets Billboard 2", QK, 3, -1, 3, 1000018, uSpotLightGUI::ROUTINE_NONE, false, 2},
        {"QK 0 enters form 2", QK, 0, 0, 2, 1000003, uSpotLightGUI::ROUTINE_WAIT, false, 2},
        {"QK 1 enters form 2 facing", QK, 0, 1, 2, 1000003, uSpotLightGUI::ROUTINE_WAIT, false, 1},
        {"QK 5 turns form 3 plain", QK, 3, 5, 1, 1000020, uSpotLightGUI::ROUTINE_WAIT, false, KEEP},
        {"QK 10 enters form 5 facing", QK, 0, 10, 5, 1000007, uSpotLightGUI::ROUTINE_WAIT, false, 1},
        {"QK 12 in state 5 only shrinks", QK, 5, 12, 5, 1000006, uSpotLightGUI::ROUTINE_NONE, true, KEEP},
        {"QK 14 turns form 4 plain", QK, 4, 14, 1, 1000016, uSpotLightGUI::ROUTINE_WAIT, false, KEEP},
        {"QK 15 fades form 2", QK, 2, 15, 0, 1000002, uSpotLightGUI::ROUTINE_FADE_OUT, true, KEEP},
        {"set 3 takes neither table", sLauncher::EPISODE_COLLECTION, 2, 0, 2, 1000002, uSpotLightGUI::ROUTINE_NONE,
         false, 1},
    };
    for (const auto& c : cases) {
        mSystems.setEpisodeSet(c.set);
        restIn(c.from);
        mpSpot->mpLight->setBillboard(1);
        mpSpot->setMode(c.mode);
        EXPECT_EQ(mpSpot->mLightState, c.state) << c.what;
        EXPECT_EQ(sequence(), c.sequence) << c.what;
        EXPECT_EQ(mpSpot->mLightRoutine, c.routine) << c.what;
        EXPECT_EQ(mpSpot->mSclMove.mDuration, c.shrinks ? 70.0f : 0.0f) << c.what;
        EXPECT_EQ(mpSpot->mpLight->getBillboard(), c.billboard == KEEP ? 1u : c.billboard) << c.what;
        if (c.shrinks) {
            EXPECT_FLOAT_EQ(mpSpot->mSclMove.mEnd.x, (0.5f + 0.4f) * 0.45f) << c.what;
            EXPECT_EQ(mpSpot->mAlphaSpeed, mpSpot->mAlphaFull / 15.0f) << c.what;
        }
    }
}

// A form's entering sequence plays to its end, then the form rests.
TEST_F(SpotLightGUITest, TheWaitRestsWhenTheSequenceEnds) {
    mpSpot->setMode(0);
    EXPECT_EQ(sequence(), 1000003u);
    u32 count = 0;
    while (mpSpot->isAnimating() && count < 20) {
        frames(1);
        ++count;
    }
    EXPECT_FALSE(mpSpot->isAnimating());
    EXPECT_GE(count, nSampleData::kJurySequenceFrames);
    EXPECT_EQ(sequence(), 1000002u);
    EXPECT_TRUE(mpSpot->isShown());
}

// After a lost trial the last form's plain turn moves the light to viewport 0.
TEST_F(SpotLightGUITest, TheLastFormTurnsPlainOnTheScreenAfterALostTrial) {
    auto* scenario = static_cast<nQK::sScenario*>(mSystems.mpScenario.get());
    const struct {
        s32 life, mode;
        u32 view;
    } cases[] = {{0, 11, uSpotLightGUI::DRAW_VIEW_SCREEN},
                 {1, 11, uSpotLightGUI::DRAW_VIEW_STAGE},
                 {-2, 8, uSpotLightGUI::DRAW_VIEW_STAGE}};
    for (const auto& c : cases) {
        mpSpot->setDrawView(uSpotLightGUI::DRAW_VIEW_STAGE);
        scenario->setLife(c.life);
        restIn(c.mode == 11 ? 5 : 4);
        mpSpot->setMode(c.mode);
        EXPECT_EQ(mpSpot->getDrawView(), c.view) << c.life << " " << c.mode;
    }
}

// The moves: a store during them writes their ends, and the restored light
// stands there without moving; negative frames keep the running move.
TEST_F(SpotLightGUITest, ASaveDuringAMoveStoresItsEnd) {
    mpSpot->place(0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f);
    mpSpot->setMoveTo(10.0f, 20.0f, 30.0f, 40.0f, 3);
    mpSpot->setScaleTo(2.0f, 4.0f, 40.0f, 0);
    frames(5);
    ASSERT_TRUE(mpSpot->isMoving());
    EXPECT_GT(position().x, 0.0f);
    EXPECT_LT(position().x, 10.0f);
    mpSpot->setMoveTo(10.0f, 20.0f, 30.0f, -1.0f, 3);
    EXPECT_EQ(mpSpot->mPosMove.mTime, 5.0f) << "negative frames keep the time";
    Record record{};
    mpSpot->store(record.data());
    EXPECT_EQ(record, spotRecord({10.0f, 20.0f, 30.0f}, 0.9f, 1.8f, 1.0f, 1.0f, 0));

    Owned<uSpotLightGUI> loaded = makeSpot();
    loaded->restore(record.data());
    for (u32 i = 0; i < 3; ++i) loaded->move();
    EXPECT_FALSE(loaded->isMoving());
    EXPECT_EQ(loaded->getLightPosition().y, 20.0f);
    EXPECT_EQ(loaded->mpLight->getSclY(), 1.8f);
}

// A record restores its state and rest; state 0, a state outside 0-5 or a
// value that is no finite number restore the light hidden.
TEST_F(SpotLightGUITest, RestoredRecordsAndUnsoundOnes) {
    const struct {
        const char* what;
        Record record;
        s32 state;
        u32 sequence;
        bool shown;
    } cases[] = {
        {"state 4", spotRecord({1, 2, 3}, 0.3f, 0.4f, 0.7f, 0.1f, 4), 4, 1000014, true},
        {"state 1", spotRecord({1, 2, 3}, 0.3f, 0.4f, 0.7f, 0.1f, 1), 1, 7, true},
        {"state 0", spotRecord({1, 2, 3}, 0.3f, 0.4f, 0.7f, 0.1f, 0), 0, 10012, false},
        {"state 6", spotRecord({1, 2, 3}, 0.3f, 0.4f, 0.7f, 0.1f, 6), 0, 10012, false},
        {"state -1", spotRecord({1, 2, 3}, 0.3f, 0.4f, 0.7f, 0.1f, -1), 0, 10012, false},
        {"a position not a number", spotRecord({kNaN, 2, 3}, 0.3f, 0.4f, 0.7f, 0.1f, 4), 0, 10012, false},
        {"an endless alpha", spotRecord({1, 2, 3}, 0.3f, 0.4f, kInf, 0.1f, 4), 0, 10012, false},
        {"an endless speed", spotRecord({1, 2, 3}, 0.3f, 0.4f, 0.7f, -kInf, 2), 0, 10012, false},
    };
    for (const auto& c : cases) {
        restIn(2);
        mpSpot->restore(c.record.data());
        EXPECT_EQ(mpSpot->mLightState, c.state) << c.what;
        EXPECT_EQ(sequence(), c.sequence) << c.what;
        EXPECT_EQ(mpSpot->isShown(), c.shown) << c.what;
        EXPECT_FALSE(mpSpot->isAnimating() || mpSpot->isMoving()) << c.what;
        EXPECT_TRUE(std::isfinite(mpSpot->mAlpha) && std::isfinite(mpSpot->mAlphaSpeed)) << c.what;
    }
}

}  // namespace
