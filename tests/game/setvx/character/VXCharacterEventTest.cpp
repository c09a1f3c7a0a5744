// The screen events a VX character's timelines fire: the quake's "start"
// by its value and the enable word, and the flash once per enabling, both
// on the effect units of the running scenario.
#include <gtest/gtest.h>

#include "game/scenario/QKScenario.h"
#include "game/screen/ScreenEffects.h"
#include "game/screen/sAppEffect.h"
#include "game/setvx/character/CharacterControllers.h"
#include "game/support/ScreenTestSupport.h"

namespace {

class VXCharacterEventTest : public ::testing::Test {
protected:
    void SetUp() override {
        mSystems.mpEffect->createScreenEffects();
        ASSERT_NE(mSystems.mpEffect->getQuakeEffect(0), nullptr);
        ASSERT_NE(mSystems.mpEffect->getFlashEffect(0), nullptr);
    }
    // Whether the call started a quake on either slot (a started quake
    // takes its length, whatever its type).
    template <class Call>
    bool startsQuake(Call call) {
        sAppEffect& effects = *mSystems.mpEffect;
        for (u32 slot = 0; slot < sAppEffect::QUAKE_SLOT_NUM; ++slot) effects.getQuakeEffect(slot)->mFrameMax = 0.0f;
        call();
        return effects.getQuakeEffect(0)->mFrameMax != 0.0f || effects.getQuakeEffect(1)->mFrameMax != 0.0f;
    }
    nQK::sScenario& scenario() { return *static_cast<nQK::sScenario*>(mSystems.mpScenario.get()); }

    nScreenTest::ScreenSystems mSystems;
};

TEST_F(VXCharacterEventTest, AQuakeStartsByItsValueAndTheEnableWord) {
    struct Case {
        s32 power;
        u32 enable;
        u32 value;
        bool fires;
    } cases[] = {{3, 0, 2, true},  {3, 0, 1, false}, {3, 1, 1, true},  {3, 1, 2, true},
                 {3, 1, 0, false}, {3, 1, 3, false}, {-1, 1, 2, false}, {-1, 1, 1, false}};
    for (const Case& c : cases) {
        nVX::cCharacterQuakeCtrl quake;
        quake.mPower = c.power;
        quake.mFrame = 12.0f;
        quake.mEnable = c.enable;
        EXPECT_EQ(startsQuake([&] { quake.start(c.value); }), c.fires) << c.power << " " << c.enable << " " << c.value;
        EXPECT_EQ(quake.mEnable, c.fires ? 0u : c.enable) << "a quake that fired disarms: " << c.value;
        if (c.fires) {
            EXPECT_EQ(mSystems.mpEffect->getQuakeEffect(0)->mFrameMax, 12.0f) << "no player runs: the stage slot";
            EXPECT_EQ(mSystems.mpEffect->getQuakeType(0), c.power);
        }
    }
    nVX::cCharacterQuakeCtrl once;
    once.mPower = 2;
    once.mEnable = 1;
    EXPECT_TRUE(startsQuake([&] { once.start(1); }));
    EXPECT_FALSE(startsQuake([&] { once.start(1); })) << "an enabled start fires once";
}

TEST_F(VXCharacterEventTest, TheFlashFiresOncePerEnablingAndNotForValueZero) {
    scenario().setFlashEnabled(true);
    uFlashEffect* effect = mSystems.mpEffect->getFlashEffect(0);
    nVX::cCharacterFlashCtrl flash;
    flash.flash(1);
    EXPECT_EQ(effect->mCount, 0) << "not enabled";
    flash.mEnable = true;
    flash.flash(0);
    EXPECT_EQ(effect->mCount, 0);
    EXPECT_TRUE(flash.mEnable) << "value 0 keeps the enabling";
    flash.flash(1);
    EXPECT_EQ(effect->mCount, 1);
    EXPECT_EQ(effect->mFadeTime, 4.0f);
    EXPECT_FALSE(flash.mEnable);
    effect->mCount = 0;
    flash.flash(1);
    EXPECT_EQ(effect->mCount, 0) << "once per enabling";
}

}  // namespace
