// The fader's interpolation, the master fade's quad and the fade system.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/object/KxDefineClass.h"
#include "game/screen/sAppFade.h"
#include "game/support/ScreenTestSupport.h"

namespace {

using namespace nScreenTest;

// A fader that counts its finishes and the level it had then.
class uCountingFader : public uFader {
    KX_DECLARE_CLASS(uCountingFader)

public:
    void onFinish() override {
        ++mFinishes;
        mFinishFrame = mFrame;
    }
    u32 mFinishes = 0;
    f32 mFinishFrame = -1.0f;
};

}  // namespace

KX_DEFINE_CLASS(uCountingFader, uFader, 0);

namespace {

TEST(uFaderTest, ATimedFadeShowsEachFrameCountThenTheEndAndFinishesOnce) {
    Owned<uCountingFader> fader(kxNew<uCountingFader>());
    fader->start({0, 0, 0, 0}, {30, 60, 90, 1}, 30.0f, 1.0f);
    std::vector<f32> shown;
    for (int step = 0; step < 32; ++step) {
        fader->move();
        shown.push_back(fader->getCurrent().x);
        if (step < 29) {
            EXPECT_EQ(fader->mFinishes, 0u) << step;
        }
        if (step == 29) {
            EXPECT_EQ(fader->mFinishes, 1u) << "the step in which mFrame reaches 30";
        }
    }
    for (int n = 0; n < 30; ++n) EXPECT_FLOAT_EQ(shown[n], f32(n)) << n;
    EXPECT_FLOAT_EQ(shown[30], 30.0f);
    EXPECT_FLOAT_EQ(fader->getCurrent().y, 60.0f);
    EXPECT_EQ(fader->mFinishes, 1u);
    EXPECT_FALSE(fader->isMoving());
    EXPECT_TRUE(fader->isEnd());
}

TEST(uFaderTest, AnImmediateStartSetsTheEndAndFinishesAtOnce) {
    Owned<uCountingFader> fader(kxNew<uCountingFader>());
    for (f32 frames : {0.0f, -3.0f, std::numeric_limits<f32>::quiet_NaN()}) {
        fader->mFinishes = 0;
        fader->start({0, 0, 0, 0}, {0.5f, 0.5f, 0.5f, 0.8f}, frames, 2.0f);
        EXPECT_EQ(fader->mFinishes, 1u) << frames;
        EXPECT_FLOAT_EQ(fader->getCurrent().w, 0.8f);
        EXPECT_EQ(fader->mFrameMax, 0.0f);
        EXPECT_FALSE(fader->isEnd());
        // The next step keeps the end, R, G and B scaled by the end intensity.
        fader->move();
        EXPECT_FLOAT_EQ(fader->getCurrent().x, 1.0f);
        EXPECT_FLOAT_EQ(fader->getCurrent().w, 0.8f);
        EXPECT_EQ(fader->mFinishes, 1u);
    }
}

TEST(uFaderTest, IntensityScalesAlphaDuringTheFadeButNotAtItsEnd) {
    Owned<uCountingFader> fader(kxNew<uCountingFader>());
    fader->start({1, 1, 1, 1}, {1, 1, 1, 1}, 4.0f, 3.0f);
    fader->move();
    EXPECT_FLOAT_EQ(fader->getCurrent().w, 1.0f);
    fader->move();
    EXPECT_FLOAT_EQ(fader->getCurrent().w, 1.5f);  // intensity (3 - 1) x 1/4 + 1
    for (int i = 0; i < 4; ++i) fader->move();
    EXPECT_FLOAT_EQ(fader->getCurrent().w, 1.0f);
    EXPECT_FLOAT_EQ(fader->getCurrent().x, 3.0f);
}

TEST(uFaderTest, StateRecordsRoundTripAndUnsoundOnesRestoreAFinishedFadeAtZero) {
    Owned<uCountingFader> fader(kxNew<uCountingFader>());
    fader->start({0, 0.25f, 0.5f, 1}, {1, 1, 1, 0}, 10.0f, 0.5f);
    for (int i = 0; i < 3; ++i) fader->move();
    u8 record[uFader::STATE_BYTES];
    fader->storeState(record);
    Owned<uCountingFader> copy(kxNew<uCountingFader>());
    EXPECT_TRUE(copy->restoreState(record));
    EXPECT_FLOAT_EQ(copy->mFrame, 3.0f);
    EXPECT_FLOAT_EQ(copy->mFrameMax, 10.0f);
    EXPECT_FLOAT_EQ(copy->mEndIntensity, 0.5f);
    EXPECT_FLOAT_EQ(copy->getCurrent().y, fader->getCurrent().y);

    const f32 bad[] = {std::numeric_limits<f32>::quiet_NaN(), std::numeric_limits<f32>::infinity(), -1.0f};
    for (u32 index : {0u, 12u, 13u, 14u}) {
        for (f32 value : bad) {
            if (value == -1.0f && index == 0) continue;
            u8 broken[uFader::STATE_BYTES];
            std::memcpy(broken, record, sizeof(broken));
            std::memcpy(broken + index * 4, &value, 4);
            EXPECT_FALSE(copy->restoreState(broken)) << index;
            EXPECT_FALSE(copy->isMoving());
            copy->move();
            EXPECT_EQ(copy->getCurrent().x, 0.0f);
            EXPECT_EQ(copy->getCurrent().w, 0.0f);
        }
    }
}

// ---- The master fader ----

class MasterFaderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(mpMaster, nullptr); }
    // The quads the master draws this frame.
    std::vector<Quad> drawFrame() {
        mCapture.nextFrame();
        mpMaster->draw(mCapture.mDraw);
        return mCapture.quads();
    }
    PrimitiveCapture mCapture;
    Owned<uMasterFader> mpMaster{kxNew<uMasterFader>()};
};

// The byte a pixel of `background` shows under the quad's colour `c` and
// alpha byte `a`, blended by the vertex alpha.
u32 composite(u32 background, u32 c, u32 a) { return (background * (255 - a) + c * a) / 255; }

TEST_F(MasterFaderTest, AFadeToBlackOverEightFramesCoversAGreyBackgroundByTheComputedLevels) {
    mpMaster->init();
    EXPECT_EQ(mpMaster->getDrawView(), uMasterFader::VIEW_OVERLAY);
    mpMaster->start(0.0f, 1.0f, 8.0f, KxColor{0, 0, 0, 255});
    std::vector<u32> pixels;
    for (int frame = 1; frame <= 11; ++frame) {
        mpMaster->move();
        const std::vector<Quad> quads = drawFrame();
        u32 pixel = 64;
        if (!quads.empty()) {
            const Quad& q = quads[0];
            EXPECT_EQ(q.mVertexCount, 4u);
            EXPECT_EQ(q.mConstant, 0x01008000u);
            EXPECT_EQ(q.mKey >> 27, 23u) << "screen kind 23";
            EXPECT_EQ(q.mKey >> 12 & 0x7FFF, 32766u);
            EXPECT_EQ(q.mPos[3][0], 1280.0f);
            EXPECT_EQ(q.mPos[3][1], 720.0f);
            EXPECT_EQ(q.mPos[1][1], 0.0f);
            EXPECT_EQ(q.mColor[0] & 0xFFFFFF, 0u);
            pixel = composite(64, 0, q.mColor[0] >> 24);
        }
        pixels.push_back(pixel);
    }
    // Frame 1 shows level 0 (nothing drawn), frame 5 level 0.5 (byte 127).
    EXPECT_EQ(pixels[0], 64u);
    EXPECT_EQ(pixels[4], 32u);
    for (int frame = 9; frame <= 11; ++frame) EXPECT_EQ(pixels[frame - 1], 0u) << frame;
    EXPECT_TRUE(mpMaster->isActive());
    EXPECT_FALSE(mpMaster->isMoving());
}

TEST_F(MasterFaderTest, LevelsMapToAlphaBytesAndZeroDrawsNothing) {
    const struct {
        f32 level;
        u8 alpha;
    } cases[] = {{0.0f, 0}, {1.0f / 512.0f, 0}, {0.5f, 127}, {1.0f, 255}, {-0.5f, 129}};
    for (const auto& c : cases) {
        mpMaster->start(c.level, c.level, 0.0f, KxColor{10, 20, 30, 0});
        mpMaster->move();
        EXPECT_EQ(mpMaster->getAlphaByte(), c.alpha) << c.level;
        const std::vector<Quad> quads = drawFrame();
        ASSERT_EQ(quads.size(), c.alpha == 0 ? 0u : 1u) << c.level;
        if (c.alpha != 0) {
            EXPECT_EQ(quads[0].mColor[2], u32(c.alpha) << 24 | 30u << 16 | 20u << 8 | 10u);
        }
    }
    mpMaster->setLowPriority(true);
    mpMaster->start(1.0f, 1.0f, 0.0f, KxColor{});
    const std::vector<Quad> low = drawFrame();
    ASSERT_EQ(low.size(), 1u);
    EXPECT_EQ(low[0].mKey >> 12 & 0x7FFF, uMasterFader::PRIORITY_LOW);
}

TEST_F(MasterFaderTest, WithoutVertexSpaceTheFrameIsSkipped) {
    PrimitiveCapture starved(0);
    mpMaster->start(1.0f, 1.0f, 0.0f, KxColor{});
    mpMaster->draw(starved.mDraw);
    EXPECT_TRUE(starved.quads().empty());
}

TEST_F(MasterFaderTest, PausingTwiceKeepsZeroAsTheSavedSpeed) {
    mpMaster->setPause(true);  // idle and clear: nothing
    EXPECT_EQ(mpMaster->mSpeed, 1.0f);
    mpMaster->start(0.0f, 1.0f, 10.0f, KxColor{});
    mpMaster->setPause(true);
    EXPECT_EQ(mpMaster->mSpeed, 0.0f);
    mpMaster->setPause(false);
    EXPECT_EQ(mpMaster->mSpeed, 1.0f);
    mpMaster->setPause(true);
    mpMaster->setPause(true);
    mpMaster->setPause(false);
    EXPECT_EQ(mpMaster->mSpeed, 0.0f) << "the second pause kept 0";
    const f32 frame = mpMaster->mFrame;
    mpMaster->move();
    EXPECT_EQ(mpMaster->mFrame, frame);
}

// ---- The screen frame ----

TEST(ScreenFrameTest, TheFrameDrawsOnlyWhileShownAndItsColoursComeBackEveryStep) {
    Owned<uScreenFrame> frame(kxNew<uScreenFrame>());
    frame->init();
    EXPECT_EQ(frame->getDrawView(), 0x100u);
    EXPECT_EQ(frame->getDrawMode(), 1u);
    EXPECT_TRUE(frame->mFrameSet);
    PrimitiveCapture capture;
    const auto drawn = [&] {
        capture.nextFrame();
        frame->draw(capture.mDraw);
        return capture.quads();
    };
    EXPECT_TRUE(drawn().empty()) << "hidden by default";
    frame->mShown = true;
    std::vector<Quad> quads = drawn();
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0].mColor[0], uScreenFrame::BLACK);
    EXPECT_EQ(quads[0].mKey >> 27, 23u) << "screen kind 23: corners in pixels";
    frame->mQuads[0][3].mColor = 0x00FFFFFFu;
    EXPECT_EQ(drawn().size(), 1u);
    frame->move();
    EXPECT_EQ(drawn().size(), 2u) << "the move step resets the colours";

    PrimitiveCapture starved(0);
    frame->draw(starved.mDraw);
    EXPECT_TRUE(starved.quads().empty()) << "no vertex space: no quad";
}

// ---- The fade system ----

class AppFadeTest : public ::testing::Test {
protected:
    void SetUp() override {
        mSystems.mpFade->createFaders();
        ASSERT_NE(mSystems.mpFade->getMasterFader(), nullptr);
    }
    ScreenSystems mSystems;
};

TEST_F(AppFadeTest, FadersAreFiledOnTheirLinesAndTheBokehFaderComesWithThePendingStep) {
    sAppFade& fade = *mSystems.mpFade;
    EXPECT_EQ(fade.getBokehFader(), nullptr);
    EXPECT_EQ(fade.getMasterFader()->getMoveLine(), sAppUnit::LINE_NOPAUSE_FADE);
    EXPECT_EQ(fade.getScreenFrame()->getMoveLine(), sAppUnit::LINE_NOPAUSE_FADE);
    for (cUnit* unit : {static_cast<cUnit*>(fade.getDispFader()), static_cast<cUnit*>(fade.getModelFader()),
                        static_cast<cUnit*>(fade.getBgFader()), static_cast<cUnit*>(fade.getEvFader())}) {
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->getMoveLine(), sAppUnit::LINE_FADE);
        EXPECT_EQ(unit->mUnitGroup & sAppUnit::GROUP_KEEP, sAppUnit::GROUP_KEEP);
    }
    EXPECT_EQ(fade.getBgFader()->getKind(), uBgFader::KIND_BACKGROUND);
    EXPECT_EQ(fade.getEvFader()->getKind(), uBgFader::KIND_EVENT);
    uMasterFader* master = fade.getMasterFader();
    fade.createFaders();
    EXPECT_EQ(fade.getMasterFader(), master) << "existing units stay";
    fade.runPendingStep();
    ASSERT_NE(fade.getBokehFader(), nullptr);
    EXPECT_EQ(fade.getBokehFader()->getMoveLine(), sAppUnit::LINE_FADE);
    uBokehFader* bokeh = fade.getBokehFader();
    fade.runPendingStep();
    EXPECT_EQ(fade.getBokehFader(), bokeh);
}

TEST_F(AppFadeTest, FadingFollowsTheMovingFadersAndIgnoresTheFrameAndCoveringOnes) {
    sAppFade& fade = *mSystems.mpFade;
    mSystems.step();
    EXPECT_FALSE(fade.isFading());
    fade.fadeOutMaster(4.0f);
    EXPECT_TRUE(fade.isFading());
    EXPECT_EQ(fade.getMasterFader()->mColor, (KxColor{0, 0, 0, 255}));
    mSystems.step(5);
    EXPECT_FALSE(fade.isFading()) << "covering without moving";
    EXPECT_TRUE(fade.getMasterFader()->isActive());
    fade.getMasterFader()->start(1.0f, 0.0f, 4.0f, KxColor{});
    fade.getMasterFader()->mSpeed = 0.0f;
    mSystems.step(10);
    EXPECT_TRUE(fade.isFading()) << "a fade at speed 0 never ends";
}

TEST_F(AppFadeTest, FadeInAllUncoversEveryFader) {
    sAppFade& fade = *mSystems.mpFade;
    fade.runPendingStep();
    fade.fadeOutMaster(0.0f);
    fade.getBgFader()->start({1, 1, 1, 1}, {0.5f, 0.5f, 0.5f, 1}, 0.0f);
    fade.getBokehFader()->start(0.0f, 0.7f, 0.0f);
    fade.fadeInAll(6.0f);
    EXPECT_TRUE(fade.isFading());
    mSystems.step(8);
    EXPECT_FALSE(fade.isFading());
    EXPECT_EQ(fade.getMasterFader()->getAlphaByte(), 0u);
    EXPECT_FALSE(fade.getBgFader()->isActive());
    EXPECT_EQ(fade.getBokehFader()->getCurrent().x, 0.0f);
    EXPECT_FLOAT_EQ(fade.getBokehFader()->mStart.x, 0.7f);
}

TEST_F(AppFadeTest, TheFadeBlockRoundTripsThroughEachFadersSlot) {
    sAppFade& fade = *mSystems.mpFade;
    fade.runPendingStep();
    fade.getBgFader()->start({1, 1, 1, 1}, {0.25f, 0.5f, 0.75f, 1}, 12.0f);
    fade.getBokehFader()->start(0.0f, 1.0f, 9.0f);
    fade.getDispFader()->start(0.0f, 1.0f, 7.0f, 2);
    mSystems.step(3);
    u8 block[sAppFade::BLOCK_BYTES];
    std::memset(block, 0xEE, sizeof(block));
    fade.storeState(block);
    // Bytes the layout does not list stay untouched.
    EXPECT_EQ(block[96 + 8], 0xEE);
    EXPECT_EQ(block[96 + 84], 0xEE);
    EXPECT_EQ(block[384 + 68], 0xEE);
    u32 kind = 0;
    std::memcpy(&kind, block + 192, 4);
    EXPECT_EQ(kind, uBgFader::KIND_EVENT);

    // Other fades, then the block back.
    fade.getBgFader()->start({1, 1, 1, 1}, {1, 1, 1, 1}, 0.0f);
    fade.getBokehFader()->start(0.0f, 0.0f, 0.0f);
    fade.loadState(block);
    EXPECT_FLOAT_EQ(fade.getBgFader()->mFrame, 3.0f);
    EXPECT_FLOAT_EQ(fade.getBgFader()->mEnd.y, 0.5f);
    EXPECT_FLOAT_EQ(fade.getBokehFader()->mFrameMax, 9.0f);
    EXPECT_EQ(fade.getDispFader()->getDisplayMode(), 0);
    EXPECT_TRUE(fade.isFading());
}

}  // namespace
