// The units that follow one particle: their link's draw state and culling
// against two viewport cameras, and their end once the owner effect dies.
#include <gtest/gtest.h>

#include <memory>

#include "app/unit/sUnit.h"
#include "fx/effect/sEffect.h"
#include "fx/effect/uEffect.h"
#include "fx/particle/uSynchroGrassWinds.h"
#include "fx/particle/uSynchroLights.h"
#include "render/camera/sCamera.h"
#include "render/camera/uFreeCamera.h"

namespace {

struct ObjectDeleter {
    void operator()(KxObject* object) const { kxDelete(object); }
};
template <class T>
using Owned = std::unique_ptr<T, ObjectDeleter>;

class SynchroUnitsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Viewport 0 at the origin looking down -z, viewport 1 far behind it.
        mpNear->mCameraPos = {0, 0, 0, 0};
        mpNear->mTargetPos = {0, 0, -100, 0};
        mpFar->mCameraPos = {0, 0, 5000, 0};
        mpFar->mTargetPos = {0, 0, 4900, 0};
        mpCameras->setViewportCamera(0, mpNear.get());
        mpCameras->setViewportCamera(1, mpFar.get());
        mpCameras->updateViewports();
        mpOwner->setBeFlag(cUnit::BE_ALIVE);
        mpOwner->setMoveLine(5);
        mpUnits->getMoveLine(5).setDraw(true);
    }
    // The viewport bits the link leaves of `mask` (viewports 0-2 and 8).
    u32 culled(cSynchroLink link) {
        link.mpOwner = mpOwner.get();
        uSynchroPointLight light;
        link.apply(light);
        return light.getDrawView();
    }

    Owned<sUnit> mpUnits{kxNew<sUnit>()};
    Owned<sEffect> mpEffects{kxNew<sEffect>()};
    Owned<sCamera> mpCameras{kxNew<sCamera>()};
    Owned<uFreeCamera> mpNear{kxNew<uFreeCamera>()};
    Owned<uFreeCamera> mpFar{kxNew<uFreeCamera>()};
    Owned<uEffect> mpOwner{kxNew<uEffect>()};
};

TEST_F(SynchroUnitsTest, TheLinkCullsByDistanceAndBounds) {
    cSynchroLink base;
    base.mViewMask = 0x107;  // viewports 0, 1, 2 (no camera) and 8
    EXPECT_EQ(culled(base), 0x107u) << "no test: the mask as it is";

    cSynchroLink distance = base;
    distance.mCullEnable = 1;
    distance.mCullOrigin = {0, 0, -50, 0};
    distance.mCullDistSq = 200.0f * 200.0f;
    EXPECT_EQ(culled(distance), 0x101u) << "too far for viewport 1, no camera in 2";

    cSynchroLink behind = base;
    behind.mSphereTest = 1;
    behind.mSphereCentre = {0, 0, 100, 0};
    behind.mRadius = 10.0f;
    EXPECT_EQ(culled(behind), 0x102u) << "behind the near camera, in front of the far one";
    behind.mSphereCentre = {0, 0, -100, 0};
    EXPECT_EQ(culled(behind), 0x103u);
    behind.mSphereCentre = {0, 0, 100, 0};
    behind.mBoundaryType = cSynchroLink::BOUNDARY_OFF;
    EXPECT_EQ(culled(behind), 0x107u) << "boundary type 2 runs no bounds test";
    behind.mCullEnable = 1;
    behind.mCullOrigin = {0, 0, -50, 0};
    behind.mCullDistSq = 200.0f * 200.0f;
    EXPECT_EQ(culled(behind), 0x101u) << "but the cull distance still holds";

    cSynchroLink box = base;
    box.mBoxTest = 1;
    box.mBoxMin = {-1000, -1, 10, 0};
    box.mBoxMax = {1000, 1, 20, 0};
    EXPECT_EQ(culled(box), 0x102u);

    cSynchroLink range = base;
    range.mDistanceTest = 1;
    range.mSphereCentre = {0, 0, -10, 0};
    range.mDistanceSq = 100.0f * 100.0f;
    EXPECT_EQ(culled(range), 0x105u) << "in range of the near camera; no camera keeps the bit";
}

TEST_F(SynchroUnitsTest, UnitsTakeTheOwnersDrawStateAndEndWithIt) {
    Owned<uSynchroPointLight> point{uSynchroPointLight::create(mpOwner.get())};
    Owned<uSynchroSpotLight> spot{uSynchroSpotLight::create(mpOwner.get())};
    Owned<uSynchroLightShaft> shaft{uSynchroLightShaft::create(mpOwner.get())};
    Owned<uSynchroGrassWindPoint> windPoint{uSynchroGrassWindPoint::create(mpOwner.get())};
    Owned<uSynchroGrassWindDirection> windDirection{uSynchroGrassWindDirection::create(mpOwner.get())};
    Owned<uSynchroGrassWindLine> windLine{uSynchroGrassWindLine::create(mpOwner.get())};
    cUnit* units[] = {point.get(), spot.get(), shaft.get(), windPoint.get(), windDirection.get(), windLine.get()};
    point->setDrawState(7, 0x3);
    spot->setDrawState(7, 0x3);
    shaft->setDrawState(7, 0x3);
    const u32 half = point->getHalf();
    windPoint->mPoint = {5, 0, 0, 0};
    windLine->mHeadPoint = {0, 10, 0, 0};
    for (cUnit* unit : units) unit->setBeFlag(cUnit::BE_ALIVE);
    for (cUnit* unit : units) unit->update();
    for (cUnit* unit : {static_cast<cUnit*>(point.get()), static_cast<cUnit*>(spot.get()),
                        static_cast<cUnit*>(shaft.get())}) {
        EXPECT_TRUE(unit->getDraw()) << unit->getName();
        // The lights' own update adds their draw bit 0x10.
        EXPECT_EQ(unit->getDrawMode() & ~0x10u, 7u) << unit->getName();
        EXPECT_EQ(unit->getDrawView(), 3u) << unit->getName();
    }
    EXPECT_NE(point->getHalf(), half) << "the light's half flips in the update";
    EXPECT_EQ(windPoint->mCentre.x, 5.0f) << "the wind runs its own update";
    EXPECT_EQ(windLine->mSegment.y, 10.0f);

    mpOwner->setShown(false);
    shaft->update();
    EXPECT_FALSE(shaft->getDraw()) << "an owner not shown is not drawn, nor is its unit";

    mpOwner->setBeFlag(cUnit::BE_DELETING);
    for (cUnit* unit : units) unit->update();
    for (cUnit* unit : units) EXPECT_EQ(unit->getBeFlag(), u32(cUnit::BE_DELETE_REQUESTED)) << unit->getName();

    Owned<KxObject> byName{uSynchroSpotLight::DTI.newInstance()};
    auto* orphan = static_cast<uSynchroSpotLight*>(byName.get());
    ASSERT_NE(orphan, nullptr);
    EXPECT_EQ(orphan->mLink.mpOwner, nullptr);
    orphan->update();
    EXPECT_EQ(orphan->getBeFlag(), u32(cUnit::BE_DELETE_REQUESTED)) << "without an owner at the first update";
}

}  // namespace
