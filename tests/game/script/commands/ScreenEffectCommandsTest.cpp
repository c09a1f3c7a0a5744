// The screen-effect commands of both sets: SE-and-quake and quake-only
// rows, the held quake, the display, screen and background faders with
// their colours, the court character's material pattern, the 2D effect and
// its wait, and the fade transition's steps.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "core/math/KxColor.h"
#include "game/app/sAppVibration.h"
#include "game/screen/ScreenEffects.h"
#include "game/screen/TintFaders.h"
#include "game/screen/sAppFade.h"
#include "effect_fixture/Effect2DFixture.h"
#include "fx/effect2d/rEffect2D.h"
#include "fx/effect2d/uEffect2D.h"
#include "game/support/InMemoryResources.h"
#include "game/script/commands/CommandTestSupport.h"
#include "game/script/commands/ScreenEffectSupport.h"
#include "game/setqk/character/uCharacter.h"
#include "game/unit/AppStageUnits.h"

namespace {

using nCommandTest::QKCommandTest;
using nCommandTest::VXCommandTest;

uQuakeEffect& quake(const sAppEffect& effects, u32 slot) { return *effects.getQuakeEffect(slot); }

// Fixed SE-and-quake rows and quake-only rows; player 3 shakes slot 0.
template <class Fixture>
void runQuakeRows(Fixture& f, bool qk, bool flashOn) {
    const struct {
        bool qkOnly;
        const char* code;
        s32 power;  // -1: no quake
        f32 length;
        bool flash;
    } rows[] = {
        {false, "S043", -1, 0, true},  {false, "S348", 0, 10, true}, {false, "S045", 2, 10, true},
        {false, "S334", 2, 3, true},   {true, "S360", -1, 0, true},  {false, "S341", 0, 10, false},
        {false, "S602", 2, 3, false},  {true, "S359", 7, 10, false},
    };
    sAppEffect& effects = *f.mSystems.mpEffect;
    for (const auto& row : rows) {
        if (row.qkOnly && !qk) continue;
        uQuakeEffect& q = quake(effects, 0);
        q.mPower = -9;
        q.mFrameMax = -1.0f;
        effects.getFlashEffect(0)->stop();
        EXPECT_FALSE(f.run(row.code)) << row.code;
        if (row.power < 0) {
            EXPECT_EQ(q.mPower, -9) << row.code << ": power 8 shakes nothing";
        } else {
            EXPECT_EQ(q.mPower, row.power) << row.code;
            EXPECT_EQ(q.mFrameMax, row.length) << row.code;
        }
        EXPECT_EQ(effects.getFlashEffect(0)->getState() != uFlashEffect::STATE_IDLE, row.flash && flashOn) << row.code;
        EXPECT_EQ(quake(effects, 1).mPower, 0) << row.code << ": the system players' slot stays still";
    }
}

TEST_F(QKCommandTest, SeQuakeAndQuakeRowsShakeAndFlash) {
    scenario().setFlashEnabled(true);
    runQuakeRows(*this, true, true);
}
// The VX scenario keeps no flash switch yet: it answers off.
TEST_F(VXCommandTest, SeQuakeAndQuakeRowsShakeAndFlash) { runQuakeRows(*this, false, scenario().isFlashEnabled()); }

TEST_F(QKCommandTest, AFlashNeedsTheScenariosSwitch) {
    scenario().setFlashEnabled(false);
    run("S348");
    EXPECT_EQ(mSystems.mpEffect->getFlashEffect(0)->getState(), u32(uFlashEffect::STATE_IDLE));
}

TEST_F(QKCommandTest, AHeldQuakeShakesUntilStopped) {
    uQuakeEffect& q = quake(*mSystems.mpEffect, 0);
    run("S114", "5");
    EXPECT_EQ(q.mQuakeOffset.x, 0.0f) << "stopping no quake changes nothing visible";
    run("S114", "3");
    EXPECT_EQ(q.mPower, 3);
    EXPECT_EQ(q.mSpeed, 0.0f);
    mSystems.step(40);
    EXPECT_LT(q.mFrame, q.mFrameMax) << "still shaking";
    run("S114", "5");
    EXPECT_EQ(q.mFrame, q.mFrameMax);
    EXPECT_EQ(q.mQuakeOffset.x, 0.0f);
}

TEST(ScreenEffectHelpersTest, VolumesColoursAndEndSteps) {
    const struct {
        s32 index;
        f32 level;
        f32 time;
    } volumes[] = {{0, 1.0f, 60}, {3, 0.7f, 400}, {9, 0.1f, 0}, {10, 0.0f, 0}, {25, 0.0f, 0}, {-4, 1.0f, 0},
                   {INT32_MIN, 1.0f, 0}};
    for (const auto& v : volumes) {
        EXPECT_NEAR(nScreenEffects::getVolumeLevel(v.index), v.level, 1e-6f) << v.index;
        EXPECT_EQ(nScreenEffects::getVolumeTime(v.index), v.time) << v.index;
    }
    const KxColor bytes = nScreenEffects::toColor8({1.5f, -0.25f, 0.5f, 1.0f});
    EXPECT_EQ(bytes, (KxColor{255, 0, 127, 255}));
    // T = {5, 5, 7, 6, 7, 6, 8, 8, 10, 9, 10, 9} at 6 x bokeh + 2 x master + variant.
    EXPECT_EQ(nScreenEffects::fadeTransitionEndStep(1, 0, 0), 8);
    EXPECT_EQ(nScreenEffects::fadeTransitionEndStep(0, 2, 1), 6);
    EXPECT_EQ(nScreenEffects::fadeTransitionEndStep(1, 2, 1), 9);
    for (s32 bad : {-1, 3, INT32_MIN, INT32_MAX}) {
        EXPECT_EQ(nScreenEffects::fadeTransitionEndStep(bad, 0, 0), -1) << bad;
        EXPECT_EQ(nScreenEffects::fadeTransitionEndStep(0, bad, 0), -1) << bad;
        EXPECT_EQ(nScreenEffects::fadeTransitionEndStep(0, 0, bad), -1) << bad;
    }
}

// ---- Faders ----

KxColor endColour(const uFader& fader) {
    return nScreenEffects::toColor8(fader.mEnd);
}

TEST_F(QKCommandTest, BackgroundColoursIncludingTheOnesMadeFromHsl) {
    uBgFader& fader = *mSystems.mpFade->getBgFader();
    const struct {
        s32 colour;
        KxColor bytes;
    } rows[] = {{1, {0, 0, 0, 255}},     {2, {160, 0, 0, 255}},    {5, {56, 99, 195, 151}},
                {6, {0, 71, 255, 255}},  {7, {127, 127, 127, 255}}};
    for (const auto& row : rows) {
        run("S072", (std::to_string(row.colour) + " 0").c_str());
        EXPECT_EQ(endColour(fader), row.bytes) << row.colour;
        EXPECT_EQ(fader.mStart.x, 1.0f) << "from white";
    }
    run("S072", "0 3");
    EXPECT_EQ(fader.mEnd.x, 1.0f) << "back to white";
    EXPECT_EQ(fader.mFrameMax, cScriptPlayerCore::getFadeFrames(3));
    const KxVector4 before = fader.mEnd;
    for (const char* words : {"8 0", "-1 0", "2147483647 0"}) {
        run("S072", words);
        EXPECT_EQ(fader.mEnd.x, before.x) << words;
    }
}

TEST_F(VXCommandTest, BackgroundColourSixDiffersAndSevenIsNone) {
    uBgFader& fader = *mSystems.mpFade->getBgFader();
    run("S072", "6 0");
    EXPECT_EQ(endColour(fader), (KxColor{255, 51, 25, 255}));
    run("S072", "0 0");
    run("S072", "7 0");
    EXPECT_EQ(endColour(fader), (KxColor{255, 255, 255, 255})) << "7 does nothing in set nVX";
}

TEST_F(QKCommandTest, ScreenAndDisplayFadersStandAtTheirEndForAZeroLengthFade) {
    uScrnFader& screen = *mSystems.mpFade->getModelFader();
    run("S074", "3 0");
    EXPECT_EQ(screen.getCurrent().x, 1.0f) << "a fade-time index of 0 ends at once";
    run("S074", "0 2");
    EXPECT_EQ(screen.mStart.x, 1.0f);
    EXPECT_EQ(screen.mEnd.x, 0.0f);
    EXPECT_EQ(screen.mFrameMax, cScriptPlayerCore::getFadeFrames(2));
    run("S074", "6 0");
    EXPECT_EQ(screen.mEnd.x, 0.0f) << "colour 6 does nothing";

    uDispFader& display = *mSystems.mpFade->getDispFader();
    run("S065", "2 0");
    EXPECT_EQ(display.getCurrent().x, 1.0f);
    run("S065", "0 4");
    EXPECT_EQ(display.mStart.x, 1.0f);
    EXPECT_EQ(display.mEnd.x, 0.0f);
    EXPECT_EQ(display.mFrameMax, cScriptPlayerCore::getFadeFrames(4));
    for (const char* words : {"4 0", "-1 0"}) {
        run("S065", words);
        EXPECT_EQ(display.mEnd.x, 0.0f) << words;
        EXPECT_EQ(display.mFrameMax, cScriptPlayerCore::getFadeFrames(4)) << words;
    }
}

TEST_F(QKCommandTest, CourtCharacterOneTakesTheBackgroundFadeIntoItsPattern) {
    nQK::uScene* scene = kxNew<nQK::uScene>();
    nQK::uCharacter* character = kxNew<nQK::uCharacter>();
    scene->setCharacter(1, character);
    scene->enterPlace(7);
    scenario().setScene(scene);
    character->mRequestedPattern = 1;
    run("S072", "0 3");
    EXPECT_EQ(character->mRequestedPattern, 1) << "a fade back leaves a pattern other than 3 alone";
    run("S072", "1 3");
    EXPECT_EQ(character->mRequestedPattern, 3);
    EXPECT_EQ(character->mPatternFrames, s32(cScriptPlayerCore::getFadeFrames(3)));
    run("S072", "0 3");
    EXPECT_EQ(character->mPatternFrames, -s32(cScriptPlayerCore::getFadeFrames(3)));
    run("S072", "0 0");
    EXPECT_EQ(character->mRequestedPattern, 0) << "a fade of no length drops the pattern";
    EXPECT_EQ(character->mPatternFrames, 0);
    scene->enterPlace(2);
    run("S072", "1 3");
    EXPECT_EQ(character->mRequestedPattern, 0) << "not a court place";
    scenario().setScene(nullptr);
    scene->setCharacter(1, nullptr);
    kxDelete(character);
    kxDelete(scene);
}

// 415 makes the scene's glass once, 416 breaks it with its vibration only
// while it stands, 417 waits only while it breaks and 418 removes it.
TEST_F(QKCommandTest, TheGlassIsMadeOnceBrokenWhileItStandsAndRemoved) {
    nQK::uScene* scene = kxNew<nQK::uScene>();
    scenario().setScene(scene);
    sAppVibration* vibration = sAppVibration::getInstance();
    const u32 before = vibration->getRequestCount();
    run("S416");
    EXPECT_EQ(vibration->getRequestCount(), before) << "no glass, nothing breaks";
    run("S415");
    cUnit* glass = scene->getClashGlass();
    ASSERT_NE(glass, nullptr);
    run("S415");
    EXPECT_EQ(scene->getClashGlass(), glass) << "made once";
    run("S416");
    EXPECT_EQ(vibration->getLastPattern(), 2);
    EXPECT_EQ(run("S417"), scene->isClashGlassPlaying()) << "waits only while the glass breaks";
    run("S418");
    EXPECT_EQ(scene->getClashGlass(), nullptr);
    EXPECT_FALSE(run("S417"));
    scenario().setScene(nullptr);
    kxDelete(scene);
}

// ---- The 2D effect ----

// The players' 2D effects, made in memory at their paths: one strip shot
// that lives four steps on a 30-step-a-second time line, so each frame of
// the 30 fps effect system runs one step.
class Effect2DPaths {
public:
    explicit Effect2DPaths(const char* path, u16 width = 0, u16 height = 0) {
        nEffectFixture::E2DFile file;
        file.baseFps = 30.0f;
        file.setting.u16(nE2D::SET_SCREEN_W, width).u16(nE2D::SET_SCREEN_H, height);
        nEffectFixture::E2DParticle strip;
        strip.kind = 3, strip.stripWord = 2u << 8;
        nEffectFixture::E2DEntry shot;
        shot.emitterType = 0, shot.kind = 3;
        shot.emitter = nEffectFixture::e2dEmitterBlock({});
        shot.particle = nEffectFixture::e2dParticleBlock(strip);
        shot.fadeType = 1, shot.fade = nEffectFixture::Block(16).u16(4, 4);
        file.entries = {shot};
        mResources.load(*mpManager, &rEffect2D::DTI, path, nEffectFixture::writeE2D(file));
    }
    ~Effect2DPaths() { mResources.releaseAll(*mpManager); }

private:
    nScreenTest::Owned<sResource> mpManager{kxNew<sResource>()};
    InMemoryResources mResources;
};

// Frames of both unit passes: move, then update.
template <class Fixture>
void playFrames(Fixture& f, u32 frames) {
    for (u32 n = 0; n < frames; ++n) {
        f.mSystems.step();
        f.mSystems.mpUnit->updateAll();
    }
}

TEST_F(QKCommandTest, TheEffectIsPlacedByTheScreensQuotientsAndEndsItsWait) {
    Effect2DPaths paths("effect\\qk_efc_018\\qk_efc018_000");
    mSystems.mpEffect->mEffectFps = 30.0f, mSystems.mpEffect->mEffectFpsEnable = true;
    const struct {
        KxRect rect;
        f32 x, y;
    } rows[] = {{{0, 0, 960, 540}, 20, 60}, {{0, 0, 0, 0}, 10, 30}, {{0, 0, 1280, 720}, 10, 30}};
    for (const auto& row : rows) {
        mpCameras->mScreenRect = row.rect;
        EXPECT_TRUE(run("S270", "10 30 0"));
        const auto* effect = static_cast<const uEffect2D*>(player().mUnitRef[1].get());
        ASSERT_NE(effect, nullptr);
        EXPECT_STREQ(effect->getPath(), "effect\\qk_efc_018\\qk_efc018_000");
        EXPECT_TRUE(effect->isPlaying());
        EXPECT_EQ(effect->getMoveLine(), u32(sAppUnit::LINE_GUI));
        EXPECT_EQ(effect->mScreenPos.x, row.x);
        EXPECT_EQ(effect->mScreenPos.y, row.y);
        u32 frames = 0;
        for (; frames < 20 && waits(); ++frames) {
            playFrames(*this, 1);
            player().runExtendRoutine();
        }
        EXPECT_FALSE(waits()) << "its end ends the wait";
        EXPECT_GE(frames, 4u) << "the wait lasted while the effect played";
    }
    playFrames(*this, 3);  // the ended units deleted while their resource lives
}

TEST_F(VXCommandTest, TheEffectIsPlacedAtItsArgumentsLessHalfItsSize) {
    {
        Effect2DPaths paths("effect\\efc018\\efc018_000", 200, 100);
        EXPECT_TRUE(run("S270", "100 50 1"));
        const auto* effect = static_cast<const uEffect2D*>(player().mUnitRef[1].get());
        ASSERT_NE(effect, nullptr);
        EXPECT_STREQ(effect->getPath(), "effect\\efc018\\efc018_000");
        EXPECT_EQ(effect->mScreenPos.x, 0.0f) << "less half the design width of 200";
        EXPECT_EQ(effect->mScreenPos.y, 0.0f);
        for (u32 n = 0; n < 20 && waits(); ++n) {
            playFrames(*this, 1);
            player().runExtendRoutine();
        }
        EXPECT_FALSE(waits());
        playFrames(*this, 3);
    }
    Effect2DPaths paths("effect\\efc018\\efc018_000");
    EXPECT_TRUE(run("S270", "1000 500 0"));
    const auto* effect = static_cast<const uEffect2D*>(player().mUnitRef[1].get());
    ASSERT_NE(effect, nullptr);
    const u32* reference = mSystems.mpEffect->mDefaultScreenSize;
    EXPECT_EQ(effect->mScreenPos.x, 1000.0f - f32(reference[0]) / 2) << "without a design size: the reference screen's";
    EXPECT_EQ(effect->mScreenPos.y, 500.0f - f32(reference[1]) / 2);
    playFrames(*this, 12);
    EXPECT_EQ(player().mUnitRef[1].get(), nullptr) << "played out and deleted";
}

// ---- The fade transition ----

template <class Fixture>
void runTransitionSteps(Fixture& f) {
    f.mSystems.mpFade->createBokehFader();
    ASSERT_NE(f.mSystems.mpFade->getBokehFader(), nullptr);
    // Bokeh with the master colour 0: end step 8 in the first frame.
    EXPECT_TRUE(f.run("S552", "1 0 0 0 0 0 0"));
    f.player().runExtendRoutine();
    EXPECT_EQ(f.player().mRoutineNo, 8u);
    for (u32 k = 0; k < 30 && f.waits(); ++k) f.player().runExtendRoutine();
    EXPECT_FALSE(f.waits()) << "step 8 ends after its 20 frames";

    // No bokeh, master colour 2, variant 1: ten frames of lead-in, then end
    // step T[2 x 2 + 1] = 6.
    EXPECT_TRUE(f.run("S552", "0 2 0 0 0 0 1"));
    for (u32 k = 0; k < 10; ++k) {
        f.player().runExtendRoutine();
        EXPECT_EQ(f.player().mRoutineNo, 0u) << k;
    }
    f.player().runExtendRoutine();
    EXPECT_EQ(f.player().mRoutineNo, 4u);
    f.player().runExtendRoutine();
    EXPECT_EQ(f.player().mRoutineNo, 6u);
    for (u32 k = 0; k < 4 && f.waits(); ++k) f.player().runExtendRoutine();
    EXPECT_FALSE(f.waits());
    EXPECT_EQ(f.mSystems.mpFade->getDispFader()->getCurrent().x, 1.0f) << "step 6 shows the display mode at once";
    EXPECT_EQ(f.mSystems.mpFade->getBokehFader()->getCurrent().x, 1.0f);

    // Arguments outside the table end the transition at once.
    for (const char* words : {"2 0 0 0 0 0 0", "0 3 0 0 0 0 0", "0 0 0 0 0 0 2", "-1 -1 -1 -1 -1 -1 -1",
                              "2147483647 2147483647 99 99 99 1 -2147483648"}) {
        EXPECT_TRUE(f.run("S552", words));
        f.player().runExtendRoutine();
        EXPECT_FALSE(f.waits()) << words;
    }
}

TEST_F(QKCommandTest, TheFadeTransitionChoosesItsEndStep) { runTransitionSteps(*this); }
TEST_F(VXCommandTest, TheFadeTransitionChoosesItsEndStep) { runTransitionSteps(*this); }

}  // namespace
