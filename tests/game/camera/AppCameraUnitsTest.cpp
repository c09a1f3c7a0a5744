#include <gtest/gtest.h>

#include "app/resource/cResource.h"
#include "core/object/KxDefineClass.h"

#include "game/camera/uAppCameraEffect.h"
#include "game/camera/uAppEffect.h"
#include "game/camera/uCameraModel.h"
#include "game/unit/AppCharacters.h"
#include "render/camera/sCamera.h"
#include "render/camera/uFreeCamera.h"
#include "game/support/CameraTestSupport.h"
#include "game/support/VXCharacterShown.h"
#include "game/unit/sAppUnit.h"

using namespace nCameraTest;

class uAppEffectTestList : public cResource {
    KX_DECLARE_CLASS(uAppEffectTestList)
};
KX_DEFINE_CLASS(uAppEffectTestList, cResource, 0);

namespace {

TEST(AppCameraUnitsTest, CameraModelsAndCameraEffectsKeepTheirSettings) {
    Owned<uCameraModel> model(kxNew<uCameraModel>());
    EXPECT_EQ(model->getCamera(), nullptr);
    EXPECT_EQ(model->mDepthLevel, 100.0f);
    EXPECT_EQ(model->mDepthRange, 10.0f);
    EXPECT_EQ(model->mDepthBias, 1.0f);

    Owned<uAppCameraEffect> effect(kxNew<uAppCameraEffect>());
    effect->setDrawView(0xF);
    const u32 others = effect->getFlags() & ~(0x3FFu << 16);
    effect->init();
    EXPECT_EQ(effect->getFlags() >> 16 & 0x3FFu, 0x2u);
    EXPECT_EQ(effect->getFlags() & ~(0x3FFu << 16), others);
}

class AppEffectTest : public ::testing::Test {
protected:
    void SetUp() override {
        mSystems.setEpisodeSet(sLauncher::EPISODE_VX);
        mpCameras->setViewportCamera(1, mpEye.get());
        mpCameras->setViewportVisible(1, true);
        mpCameras->updateViewports();
        showVXCharacter(mpCharacter.get());
        mpCharacter->mTransparency = 0.75f;
        mpCharacter->setDrawView(0x6);
        mpEffect->setBeFlag(cUnit::BE_ALIVE);
        mpEffect->init();
    }

    AppSystems mSystems;
    Owned<sCamera> mpCameras{kxNew<sCamera>()};
    Owned<uFreeCamera> mpEye{kxNew<uFreeCamera>()};
    Owned<sAppUnit> mpUnits{kxNew<sAppUnit>()};
    Owned<nVX::uCharacter> mpCharacter{kxNew<nVX::uCharacter>()};
    Owned<uAppEffect> mpEffect{kxNew<uAppEffect>()};
};

TEST_F(AppEffectTest, AnEffectFollowsItsCharactersViewsAndTransparency) {
    EXPECT_EQ(mpEffect->getDrawView(), 0x4u);
    mpEffect->followParent();
    EXPECT_EQ(mpEffect->getTransparency(), 1.0f);  // no parent: unchanged

    mpEffect->setParent(mpCharacter.get(), -1);
    mpCharacter->mPos = {0, 200, 0, 0};
    showVXCharacter(mpCharacter.get());
    mpEffect->followParent();
    EXPECT_EQ(mpEffect->getTransparency(), 0.75f);
    EXPECT_EQ(mpEffect->getDrawView(), 0x6u);
    // Behind the camera of viewport 1 (and 2 has none): out of view.
    mpCharacter->mPos = {0, 200, -50000, 0};
    showVXCharacter(mpCharacter.get());
    mpEffect->followParent();
    EXPECT_EQ(mpEffect->getTransparency(), 0.0f);
    EXPECT_EQ(mpEffect->mColorScale[1].w, 0.0f);
    mpCharacter->mPos = {0, 200, 0, 0};
    showVXCharacter(mpCharacter.get());
    mpEffect->followParent();
    EXPECT_EQ(mpEffect->getTransparency(), 0.75f);
    // In view but not drawn (the routine still waiting): transparent.
    mpCharacter->mRno = nVX::uCharacter::ROUTINE_WAITING;
    mpEffect->followParent();
    EXPECT_EQ(mpEffect->getTransparency(), 0.0f);
    showVXCharacter(mpCharacter.get());
    // A new effect list puts the effect back on view 2.
    mpEffect->setEffectList(nullptr);
    EXPECT_EQ(mpEffect->getDrawView(), 0x4u);
}

TEST_F(AppEffectTest, ADetachedEffectGoesOnceItsListIsReleased) {
    Owned<uAppEffectTestList> list(kxNew<uAppEffectTestList>());
    mpEffect->setParent(mpCharacter.get(), -1);
    mpEffect->setEffectList(list.get());
    mpEffect->detachFromHolder();
    EXPECT_EQ(mpEffect->getParent(), nullptr);
    mpEffect->move();
    EXPECT_EQ(mpEffect->getBeFlag(), cUnit::BE_ALIVE);
    mpEffect->setEffectList(nullptr);
    mpEffect->move();
    EXPECT_EQ(mpEffect->getBeFlag(), cUnit::BE_DELETE_REQUESTED);
    EXPECT_FALSE(mpEffect->isPendingDelete());
}

}  // namespace
