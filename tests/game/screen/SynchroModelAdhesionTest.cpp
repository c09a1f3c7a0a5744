// The model and decal units that follow one particle: they take their
// link's draw state and culling in their own update, fade by the factor of
// the view drawn (the first one past the eighth view), and end once their
// owner effect dies.
#include <gtest/gtest.h>

#include <memory>

#include "app/unit/sUnit.h"
#include "fx/effect/sEffect.h"
#include "fx/effect/uEffect.h"
#include "game/screen/uSynchroAdhesion.h"
#include "game/screen/uSynchroModel.h"
#include "render/camera/sCamera.h"
#include "render/camera/uFreeCamera.h"
#include "render/device/cDraw.h"

namespace {

struct ObjectDeleter {
    void operator()(KxObject* object) const { kxDelete(object); }
};
template <class T>
using Owned = std::unique_ptr<T, ObjectDeleter>;

constexpr f32 kFactors[8] = {0.5f, 0.25f, 0.75f, 0.125f, 0.625f, 0.375f, 0.875f, 0.0625f};

class SynchroModelAdhesionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Only viewport 0 has a camera, at the origin.
        mpCamera->mCameraPos = {0, 0, 0, 0};
        mpCamera->mTargetPos = {0, 0, -100, 0};
        mpCameras->setViewportCamera(0, mpCamera.get());
        mpCameras->updateViewports();
        mpOwner->setBeFlag(cUnit::BE_ALIVE);
        mpOwner->setMoveLine(5);
        mpUnits->getMoveLine(5).setDraw(true);
        mpOwner->setDrawView(0x3);
        mpOwner->setDrawMode(0x35);
    }

    Owned<sUnit> mpUnits{kxNew<sUnit>()};
    Owned<sEffect> mpEffects{kxNew<sEffect>()};
    Owned<sCamera> mpCameras{kxNew<sCamera>()};
    Owned<uFreeCamera> mpCamera{kxNew<uFreeCamera>()};
    Owned<uEffect> mpOwner{kxNew<uEffect>()};
};

TEST_F(SynchroModelAdhesionTest, TheUnitsTakeTheirLinkInTheirUpdateAndEndWithTheirOwner) {
    Owned<uSynchroModel> model{uSynchroModel::create(mpOwner.get(), nullptr)};
    Owned<uSynchroAdhesion> adhesion{uSynchroAdhesion::create(mpOwner.get(), false)};
    ASSERT_NE(model, nullptr);
    ASSERT_NE(adhesion, nullptr);
    model->setDrawParams(0x25, 0x3, kFactors);
    adhesion->copyOwnerUnitWords(*mpOwner);
    EXPECT_EQ(adhesion->mLink.mDrawMode, 0x25u) << "the owner's draw mode less bit 4";
    // The model culls by distance from a point 50 in front of the camera.
    cAdhesionUnitState cull;
    cull.mCullFlag = 1;
    cull.mCullCentre = {0, 0, -50, 0};
    cull.mCullDistSq = 200.0f * 200.0f;
    model->mLink.takeCullAndBounds(cull);
    EXPECT_NE(model->getDrawMode(), 0x25u) << "nothing is taken before the update";

    for (cUnit* unit : {static_cast<cUnit*>(model.get()), static_cast<cUnit*>(adhesion.get())}) {
        unit->setBeFlag(cUnit::BE_ALIVE);
        unit->update();
        EXPECT_TRUE(unit->getDraw()) << unit->getName();
        EXPECT_EQ(unit->getDrawMode(), 0x25u) << unit->getName();
    }
    EXPECT_EQ(model->getDrawView(), 0x1u) << "viewport 1 has no camera";
    EXPECT_EQ(adhesion->getDrawView(), 0x3u) << "no cull test: the owner's views";

    cull.mCullCentre = {0, 0, -500, 0};
    model->mLink.takeCullAndBounds(cull);
    model->update();
    EXPECT_EQ(model->getDrawView(), 0u) << "beyond the cull distance of the one camera";

    mpOwner->setShown(false);
    adhesion->update();
    EXPECT_FALSE(adhesion->getDraw()) << "an owner not shown is not drawn, nor is its unit";

    mpOwner->setBeFlag(cUnit::BE_DELETING);
    for (cUnit* unit : {static_cast<cUnit*>(model.get()), static_cast<cUnit*>(adhesion.get())}) {
        unit->update();
        EXPECT_EQ(unit->getBeFlag(), u32(cUnit::BE_DELETE_REQUESTED)) << unit->getName();
    }

    Owned<KxObject> byName{uSynchroModel::DTI.newInstance()};
    auto* orphan = static_cast<uSynchroModel*>(byName.get());
    ASSERT_NE(orphan, nullptr);
    orphan->setBeFlag(cUnit::BE_ALIVE);
    orphan->update();
    EXPECT_EQ(orphan->getBeFlag(), u32(cUnit::BE_DELETE_REQUESTED)) << "without an owner at the first update";
}

TEST_F(SynchroModelAdhesionTest, ViewsPastTheEighthTakeTheFirstFactor) {
    Owned<uSynchroModel> model{uSynchroModel::create(mpOwner.get(), nullptr)};
    Owned<uSynchroAdhesion> adhesion{uSynchroAdhesion::create(mpOwner.get(), false)};
    model->setDrawParams(0, 0x3FF, kFactors);
    adhesion->copyOwnerViewFactors(kFactors);
    cDraw draw;
    for (u32 view = 0; view < 10; ++view) {
        const f32 want = kFactors[view < 8 ? view : 0];
        draw.setViewportNumber(view);
        model->draw(draw);
        EXPECT_EQ(model->mTransparency, want) << view;
        EXPECT_EQ(adhesion->getViewFactor(view), want) << view;
    }
}

}  // namespace
