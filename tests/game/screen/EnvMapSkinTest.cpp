// Skinned models in the environment maps: the generated two-bone arm, filed
// with the unit manager and skinned through the joint palette while its
// motion turns the elbow, drawn into the dual-paraboloid halves through the
// skinned programs' paraboloid placement.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "app/unit/sUnit.h"
#include "core/math/KxMatrix44.h"
#include "fx/environment/uDPEnvMap.h"
#include "fx/environment/uEnvMapCommon.h"
#include "model/draw/ModelDrawSlots.h"
#include "model/support/SkinPictureFixture.h"
#include "render/texture/rRenderTargetTexture.h"
#include "render/device/DrawCommand.h"

namespace {

class EnvMapSkinTest : public SkinPictureTest {
protected:
    static constexpr u32 kHalfSide = 64;
    // The arm lies this far above the map's centre, beyond its near distance.
    static constexpr f32 kHeight = 1.5f;
    static constexpr u32 kCubeSide = 32;

    void SetUp() override {
        SkinPictureTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        mpUnits.reset(kxNew<sUnit>());
        mpUnits->getMoveLine(0).setDraw(true);
        // The map draws only with a cube to convert its halves into.
        mpCube.reset(kxNew<rRenderTargetTexture>());
        ASSERT_TRUE(mpCube->createTexture(rRenderTargetTexture::KIND_CUBE, kCubeSide, kCubeSide, 1, 7, false));
    }
    void TearDown() override {
        // The fixture deletes its units; the manager only lends them a line.
        for (uBaseModel* unit : mUnits) {
            if (mpUnits != nullptr) mpUnits->removeUnit(unit);
        }
        mpCube.reset();
        mpUnits.reset();
        SkinPictureTest::TearDown();
    }
    // The arm above the map's centre, turned so that it lies level with
    // its elbow bending in the horizontal plane and its face looking up,
    // drawn in the lit passes (the environment maps' among them).
    uModel* addArmAbove() {
        Model arm = skinnedArm();
        for (Primitive& primitive : arm.primitives) primitive.passMask |= uint32_t(nEnvMap::ENV_DRAW_MASK);
        rModel* model = loadModel("model\\env_arm", arm);
        if (model == nullptr) return nullptr;
        uModel* unit = armUnit(model);
        unit->setDraw(true);
        unit->setShown(true);
        unit->setDrawView(1);
        unit->setDrawMode(nModelDraw::PASS_LIT);
        unit->setVFCullLevel(0);
        unit->mPos = KxVector3{-1.0f, kHeight, 0.0f, 0.0f};
        const f32 half = std::sqrt(0.5f);
        unit->mQuat = KxQuaternion{-half, 0.0f, 0.0f, half};
        EXPECT_TRUE(mpUnits->addUnit(0, unit, 0));
        return unit;
    }
    static constexpr u32 kMainPassIndex = 12, kPrepassIndex = 3;
    // The draws a branch holds at scene-target index `index`.
    static u32 drawsAt(const nDraw::BranchCommand& branch, u32 index) {
        u32 count = 0;
        for (u32 k = 0; k < branch.mItemCount; ++k) {
            const nDraw::SortItem& item = branch.mpItems[k];
            const u32 kind = nDraw::commandKindOf(*static_cast<const u32*>(item.mpCommand));
            count += nDraw::isDrawCommandKind(kind) && item.mKey >> 27 == index;
        }
        return count;
    }

    struct UnitsDelete {
        void operator()(sUnit* units) const { kxDelete(units); }
    };
    std::unique_ptr<sUnit, UnitsDelete> mpUnits;
    Owned<rRenderTargetTexture> mpCube;
};

// The arm above the map, at frames 0 and 30 of the elbow's motion, through
// the map's own lit scene: the skinned vertices find a program of the
// paraboloid placement in both halves, and their main-pass draws come with
// their copy into the scene's depth prepass.
TEST_F(EnvMapSkinTest, TheSkinnedArmDrawsInBothHalvesThroughItsParaboloidPrograms) {
    uModel* unit = addArmAbove();
    ASSERT_NE(unit, nullptr);
    uDPEnvMap map;
    map.setParaboloidMapSize(kHalfSide);
    map.setSceneEnable(true);
    ASSERT_NE(map.getScene(), nullptr);
    map.setCubeMap(mpCube.get());
    map.setBeFlag(cUnit::BE_ALIVE);
    map.move();
    for (u32 frame = 0; frame <= 30; ++frame) {
        unit->move();
        if (frame % 30 != 0) continue;
        SCOPED_TRACE(frame);
        beginFrame();
        map.draw(mDraw);
        EXPECT_EQ(mDraw.getContextFlags() & cDraw::CTX_NO_SHADER, 0u) << "the skinned paraboloid programs are found";
        // Each half's scene branch holds the arm's draws.
        u32 halvesWithTheArm = 0;
        for (u32 b = 0; const nDraw::BranchCommand* branch = mDraw.getBranch(b); ++b) {
            const u32 main = drawsAt(*branch, kMainPassIndex);
            if (main == 0) continue;
            ++halvesWithTheArm;
            EXPECT_EQ(drawsAt(*branch, kPrepassIndex), main) << "the main pass's draws copied into the depth prepass";
        }
        EXPECT_EQ(halvesWithTheArm, 2u);
        mDraw.sortItems();
        endFrame();
    }
    map.setCubeMap(nullptr);
}
}  // namespace
